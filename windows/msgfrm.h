#pragma once
// The data-placement window: Continue asks where the installed TavData.mdb lies and places the
// 2000 edition's data files into that folder; Close unloads the window.
#include "common/Form.h"

class Menu;

extern const FormDesign kMsgfrmDesign;

class msgfrm : public Form {
 public:
  // Continue uses the Open dialog that Menu carries, so Menu must be loaded when it is pressed.
  msgfrm(FormRuntime& runtime, Platform& platform, Menu& menu);

  Control& Command2;
  Control& Command1;
  Control& Picture1;
  Control& Label1;
  Control& Label2;
  Control& msglbl;

  void OnLoad() override;

 private:
  void Continue();
  // Copies the three data files into the folder; false, after a message box, when one is
  // missing or cannot be placed.
  bool PlaceDataFiles(const Text& startDirectory, const Text& folder);

  Platform& platform_;
  Menu& menu_;
};
