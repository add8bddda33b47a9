#include "windows/msgfrm.h"

#include "common/Centring.h"
#include "common/Error.h"
#include "common/pathmod.h"
#include "windows/Menu.h"

namespace {

constexpr DesignColour kPaleYellow = 0x0080FFFF;
constexpr FontDesign kArialLargeBold{u"Arial", 12, 700};

// clang-format off
const ControlDesign kControls[] = {
  // kind                 name         caption                                  left  top  width height tab
  {ControlKind::Button, u"Command2", u"&Close",                               6150, 750, 915,  390,  3},
  {ControlKind::Button, u"Command1", u"Con&tinue",                            6150, 150, 915,  390,  1},
  {.kind = ControlKind::PictureBox, .name = u"Picture1", .caption = nullptr,
   .left = 75, .top = 75, .width = 1125, .height = 1110, .tabIndex = 0,
   .backColour = kPaleYellow, .picture = PictureId::Logo, .autoSize = true},
  {ControlKind::Label,  u"Label1",   u"Your Tallivant 2.0 setup is complete", 1275, 225, 4815, 390,  5,
   Alignment::Centre, true, kArialLargeBold, kPaleYellow, {}, false},
  {ControlKind::Label,  u"Label2",   u"Thank you for choosing Tallivant 2.0", 1275, 750, 4815, 390,  4,
   Alignment::Centre, true, kArialLargeBold, {}, {}, false},
  {ControlKind::Label,  u"msglbl",   u"Label1",                               1425, 225, 4590, 915,  2,
   Alignment::Left, true},
};
// clang-format on

constexpr char16_t kCR = u'\r';

// Shown in msglbl when no file was picked: three lines, each ended by a CR alone.
Text NoFileText() {
  return Text(u"No file was selected, click the continue button on the right ") + kCR +
         u"Locate the directory that Tallivant 2.0 was installed to" + kCR +
         u"then select the TavData.mdb file and click open" + kCR;
}

// The 2000 edition's data files, in the order they are placed.
constexpr const char16_t* kDataFiles[] = {u"TavData.mdb", u"Tallivant 2.0.mde", u"TavUserData.mdb"};

}  // namespace

const FormDesign kMsgfrmDesign{
    .name = u"msgfrm",
    .caption = u"Tallivant 2.0 Setup",
    .left = 1950, .top = 3060, .clientWidth = 7245, .clientHeight = 1290,
    .border = BorderStyle::Sizable,
    .minButton = true, .maxButton = true, .showInTaskbar = true,
    .backColour = std::nullopt,
    .picture = PictureId::Stripes,
    .controls = kControls,
};

msgfrm::msgfrm(FormRuntime& runtime, Platform& platform, Menu& menu)
    : Form(runtime, kMsgfrmDesign),
      Command2(Find(u"Command2")),
      Command1(Find(u"Command1")),
      Picture1(Find(u"Picture1")),
      Label1(Find(u"Label1")),
      Label2(Find(u"Label2")),
      msglbl(Find(u"msglbl")),
      platform_(platform),
      menu_(menu) {
  Command2.Click = [this] { Unload(); };
  Command1.Click = [this] { Continue(); };
}

void msgfrm::OnLoad() { CentreOnScreen(*this, platform_.screen); }

void msgfrm::Continue() {
  // Read before the dialog opens: the data files lie under the folder the program was started
  // from, whatever folder the user browses to.
  const Text startDirectory = platform_.files.CurrentDirectory();
  const Text noFileText = NoFileText();

  CommonDialog& dialog = menu_.CommonDialog1;
  dialog.DialogTitle = u"Where is the TavData.mdb file located";
  dialog.Filter = u"*.mdb";
  dialog.InitDir = u"C:\\";
  dialog.ShowOpen();

  if (TrimBlanks(dialog.FileName).empty()) {
    Show();
    SetCaption(u"No File Selected");
    msglbl.SetCaption(noFileText);
    return;
  }

  const Text pickedPath = dialog.FileName;
  const Text folder = GetFolderPath(pickedPath) + u"\\";
  // On a failure the user has been told; the window stays as it was, ready for another try.
  if (!PlaceDataFiles(startDirectory, folder)) return;

  SetCaption(u"Setup Complete");
  Label1.SetVisible(true);
  Label2.SetVisible(true);
  msglbl.SetVisible(false);
  Command1.SetEnabled(false);
}

bool msgfrm::PlaceDataFiles(const Text& startDirectory, const Text& folder) {
  FileSystem& files = platform_.files;
  MessageBoxes& messages = platform_.messages;
  // Joined unchanged: at a drive's root the start directory already ends in a backslash.
  const auto sourceOf = [&](const char16_t* name) { return startDirectory + u"\\v2000data\\" + name; };

  // All three sources first, so that a missing one leaves the installation untouched.
  for (const char16_t* name : kDataFiles) {
    const Text source = sourceOf(name);
    try {
      if (files.FindFile(source).empty()) {
        // A folder of the data file's name would otherwise send the user looking for a missing file.
        messages.Show(files.FolderExists(source) ? u"A folder stands where the data file should be: " + source
                                                 : u"The data file was not found: " + source);
        return false;
      }
    } catch (const Error& e) {
      messages.Show(u"The data file " + source + u" could not be checked: " + e.Description());
      return false;
    }
  }

  // Each copy replaces its target in one step, so a failure leaves that target whole; the
  // files placed before it stay placed.
  for (const char16_t* name : kDataFiles) {
    const Text destination = folder + name;
    try {
      files.ReplaceFileWithCopy(sourceOf(name), destination);
    } catch (const Error& e) {
      messages.Show(Text(name) + u" could not be placed in " + folder + u": " + e.Description());
      return false;
    }
    try {
      files.SetNormalAttributes(destination);
    } catch (const Error& e) {
      messages.Show(Text(name) + u" was placed in " + folder + u", but its attributes could not be set to normal: " +
                    e.Description());
      return false;
    }
  }
  return true;
}
