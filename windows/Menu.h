#pragma once
// The main window: greets the user, explains which button to press, and offers the edition
// detection, the two install steps and Exit.
#include <cstdint>
#include <optional>

#include "common/CommonDialog.h"
#include "common/Form.h"

extern const FormDesign kMenuDesign;

// The four paragraphs of Label1, separated by pairs of CRs, with no LF.
Text InstructionText();
// The notice of Label5, ending with the given year.
Text NoticeText(int year);

class Menu : public Form {
 public:
  Menu(FormRuntime& runtime, Platform& platform);

  Control& Command4;
  Control& Command3;
  Control& Command2;
  Control& Command1;
  Control& Label5;
  Control& Label4;
  Control& Label3;
  Control& Label2;
  Control& Label1;
  CommonDialog CommonDialog1;

  // Empty until an install step names its edition's folder.
  std::optional<Text> VersionSelected;
  // Nothing sets or reads it.
  std::optional<Text> strFileLocation;

  void OnLoad() override;
  void OnUnload(int16_t& cancel) override;

 protected:
  void ResetMembers() override;

 private:
  // Command1: tells the installed edition from the registry, then runs its install step.
  void Command1_Click();
  // Command2 and Command3: the install steps of the 97 and the 2000 edition.
  void Command2_Click();
  void Command3_Click();
  std::optional<Text> GetSubkeyNames(const uint32_t& root, const Text& keyPath);

  Platform& platform_;
};
