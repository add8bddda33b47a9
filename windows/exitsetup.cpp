/*
 * Lays out the completion window and makes its one button close it. The design gives a fixed
 * dialog border with no taskbar entry, a logo picture box sized to its picture and two large bold
 * labels. The constructor binds the four controls by their names in kControls, Close unloads the
 * window, and OnLoad centres it on the platform's screen.
 */
#include "windows/exitsetup.h"

#include "common/Centring.h"

namespace {

// kYellow fills the form, while kPaleYellow backs the logo and Label1.
constexpr DesignColour kYellow = 0x0000FFFF;
constexpr DesignColour kPaleYellow = 0x0080FFFF;
constexpr FontDesign kArialLargeBold{u"Arial", 12, 700};

// clang-format off
const ControlDesign kControls[] = {
  // kind                 name         caption                                  left  top  width height tab
  {ControlKind::Button, u"Command1", u"&Close",                               6375, 300, 690,  690,  3},
  {.kind = ControlKind::PictureBox, .name = u"Picture1", .caption = nullptr,
   .left = 75, .top = 75, .width = 1125, .height = 1110, .tabIndex = 0,
   .backColour = kPaleYellow, .picture = PictureId::Logo, .autoSize = true},
  {ControlKind::Label,  u"Label2",   u"Thank you for choosing Tallivant 2.0", 1350, 750, 5265, 390,  2,
   Alignment::Centre, true, kArialLargeBold},
  {ControlKind::Label,  u"Label1",   u"Your Tallivant 2.0 setup is complete", 1350, 225, 5265, 390,  1,
   Alignment::Centre, true, kArialLargeBold, kPaleYellow},
};
// clang-format on

}  // namespace

const FormDesign kExitsetupDesign{
    .name = u"exitsetup",
    .caption = u"Setup Complete",
    .left = 1035, .top = 2385, .clientWidth = 7245, .clientHeight = 1290,
    .border = BorderStyle::FixedDialog,
    .minButton = false, .maxButton = false, .showInTaskbar = false,
    .backColour = kYellow,
    .picture = PictureId::Stripes,
    .controls = kControls,
};

exitsetup::exitsetup(FormRuntime& runtime, Platform& platform)
    : Form(runtime, kExitsetupDesign),
      Command1(Find(u"Command1")),
      Picture1(Find(u"Picture1")),
      Label2(Find(u"Label2")),
      Label1(Find(u"Label1")),
      platform_(platform) {
  // Close has no handler of its own; like Menu's Exit button, it unloads the form at once.
  Command1.Click = [this] { Unload(); };
}

void exitsetup::OnLoad() { CentreOnScreen(*this, platform_.screen); }
