#pragma once
// The completion window: says that the setup is complete, thanks the user, and closes.
#include "common/Form.h"

extern const FormDesign kExitsetupDesign;

class exitsetup : public Form {
 public:
  exitsetup(FormRuntime& runtime, Platform& platform);

  Control& Command1;
  Control& Picture1;
  Control& Label2;
  Control& Label1;

  void OnLoad() override;

 private:
  Platform& platform_;
};
