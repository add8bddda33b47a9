/*
 * Lays out the main setup window and gives it its behaviour. The constructor binds each control
 * reference by its name in kControls and wires the four buttons. Command1 reads the registry to
 * tell the installed edition, then runs the same handler as Command2 or Command3. Each of those
 * runs its edition's install step with the platform's files, programs and message boxes, and
 * leaves its result in VersionSelected. OnLoad centres the window and fills the two labels whose
 * designed captions are only their names.
 */
#include "windows/Menu.h"

#include <string>

#include "common/Centring.h"
#include "setup/Edition.h"
#include "setup/InstallStep.h"
#include "setup/SubkeyNames.h"

namespace {

constexpr DesignColour kWhite = 0x00FFFFFF;
constexpr DesignColour kWindowBackground = kSystemColourFlag | 5;
constexpr DesignColour kWindowText = kSystemColourFlag | 8;
// Weight 700 is bold and 400 regular; the labels below share these three fonts.
constexpr FontDesign kArialBold{u"Arial", 8.25, 700};
constexpr FontDesign kArialRegular{u"Arial", 8.25, 400};
constexpr FontDesign kArialLargeBold{u"Arial", 12, 700};

// clang-format off
const ControlDesign kControls[] = {
  // kind                 name         caption                                           left  top   width height tab
  {ControlKind::Button, u"Command4", u"&Exit setup",                                   5775, 5025, 1740, 315, 5},
  {ControlKind::Button, u"Command3", u"Install version (2000)",                        7050, 4500, 1740, 315, 2},
  {ControlKind::Button, u"Command2", u"Install version (&97)",                         4500, 4500, 1740, 315, 1},
  {ControlKind::Button, u"Command1", u"&Which version do I currently have installed", 4500, 3975, 4290, 315, 0},
  {ControlKind::Label,  u"Label5",   u"Label5",                                        300,  4950, 3990, 315, 8,
   Alignment::Centre, false, kArialBold, kWhite},
  {ControlKind::Label,  u"Label4",   u"Welcome to Tallivant 2.0 setup",                225,  150,  4140, 390, 7,
   Alignment::Centre, true, kArialLargeBold, kWindowBackground, kWindowText},
  {ControlKind::Label,  u"Label3",   u"And again, we thank you for choosing Tallivant 2.0", 4425, 3525, 4515, 315, 6,
   Alignment::Centre, true, kArialBold},
  {ControlKind::Label,  u"Label2",   u"Thank you for choosing Tallivant 2.0",          4575, 150,  4290, 315, 4,
   Alignment::Centre, true, kArialBold},
  {ControlKind::Label,  u"Label1",   u"Label1",                                        4500, 675,  4365, 3165, 3,
   Alignment::Left, true, kArialRegular},
};
// clang-format on

constexpr char16_t kCR = u'\r';

}  // namespace

// The fixed single border and the absent minimize and maximize buttons keep this client size of
// 8925 x 5445. The tab order comes from the tab column of kControls, not from the order the
// controls are listed in, so Command1 is first at 0.
const FormDesign kMenuDesign{
    .name = u"Menu",
    .caption = u"Tallivant 2.0 Setup",
    .left = 1395, .top = 2295, .clientWidth = 8925, .clientHeight = 5445,
    .border = BorderStyle::FixedSingle,
    .minButton = false, .maxButton = false, .showInTaskbar = true,
    .backColour = std::nullopt,
    .picture = PictureId::MenuBackground,
    .controls = kControls,
};

Text InstructionText() {
  const Text assurance =
      u"We are confident it will help you in getting your estimates in on time and with complete accuracy.";
  const Text ifUnsure =
      u"If you are not sure which version of Microsoft Access you currently have installed on your computer, click "
      u"the \"Which version do I currently have installed\" button. ";
  const Text ifNoneOr97 =
      u"If you don't currently have any version of MS Access installed on your computer or are currently using MS "
      u"Access 97 click the \"Install version (97)\" button.";
  const Text if2000 =
      u"If you have MS Access 2000 installed on your computer click the \"Install version (2000)\" button.";
  // Each paragraph break is two CRs with no LF. ifUnsure already ends in a space, so its paragraph
  // ends with that space before the break.
  const Text paragraphBreak{kCR, kCR};
  return assurance + paragraphBreak + ifUnsure + paragraphBreak + ifNoneOr97 + paragraphBreak + if2000;
}

Text NoticeText(int year) {
  // The start year is fixed and the end year comes from the caller, so the notice runs up to
  // whatever year OnLoad passes in.
  return u"Copyright \u00A9 1999 - " + DecimalText(year);
}

Menu::Menu(FormRuntime& runtime, Platform& platform)
    : Form(runtime, kMenuDesign),
      Command4(Find(u"Command4")),
      Command3(Find(u"Command3")),
      Command2(Find(u"Command2")),
      Command1(Find(u"Command1")),
      Label5(Find(u"Label5")),
      Label4(Find(u"Label4")),
      Label3(Find(u"Label3")),
      Label2(Find(u"Label2")),
      Label1(Find(u"Label1")),
      CommonDialog1(platform.openDialog),
      platform_(platform) {
  // The lambdas capture this, so each click reaches this Menu's own handlers. Exit has no handler
  // of its own and unloads the form directly.
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Unload(); };
}

void Menu::Command1_Click() {
  // The first lambda adapts the member GetSubkeyNames to the lookup that DetectEditionAndInstall
  // takes. The last sends Access97 to Command2's handler and every other edition to Command3's.
  DetectEditionAndInstall([this](const uint32_t& root, const Text& keyPath) { return GetSubkeyNames(root, keyPath); },
                          platform_.messages, [this](Edition edition) {
                            // The same handlers the buttons run, error trap included.
                            if (edition == Edition::Access97)
                              Command2_Click();
                            else
                              Command3_Click();
                          });
}

void Menu::Command2_Click() {
  RunInstallStep(Edition::Access97, platform_.files, platform_.programs, platform_.messages, VersionSelected);
}

void Menu::Command3_Click() {
  RunInstallStep(Edition::Access2000, platform_.files, platform_.programs, platform_.messages, VersionSelected);
}

std::optional<Text> Menu::GetSubkeyNames(const uint32_t& root, const Text& keyPath) {
  // Qualified with :: because the member of the same name hides the free function inside the
  // class; the registry and ansi services come from the platform.
  return ::GetSubkeyNames(platform_.registry, platform_.ansi, root, keyPath);
}

// Clears the dialog and both optionals, so a folder chosen by an earlier install step does not
// stay in VersionSelected.
void Menu::ResetMembers() {
  CommonDialog1.Reset();
  VersionSelected.reset();
  strFileLocation.reset();
}

void Menu::OnLoad() {
  // Centring comes first. Label1 and Label5 then replace their placeholder captions, and the
  // notice takes the clock's year at each load.
  CentreOnScreen(*this, platform_.screen);
  Label1.SetCaption(InstructionText());
  Label5.SetCaption(NoticeText(platform_.clock.CurrentYear()));
}

// Does nothing and never touches cancel.
void Menu::OnUnload(int16_t& /*cancel*/) {}
