#pragma once
// Fakes of the platform services, for the core's unit tests.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/Error.h"
#include "common/Form.h"
#include "common/Services.h"

struct FakeScreen : Screen {
  double width = 15360;  // 1024 x 768 pixels at 15 twips to the pixel
  double height = 11520;
  mutable int reads = 0;
  double WidthTwips() const override { return ++reads, width; }
  double HeightTwips() const override { return ++reads, height; }
};

struct FakeClock : Clock {
  int year = 2026;
  int CurrentYear() const override { return year; }
};

struct FakeMessages : MessageBoxes {
  std::vector<Text> shown;
  void Show(const Text& prompt) override { shown.push_back(prompt); }
};

struct FakeFiles : FileSystem {
  Text currentDirectory = u"C:\\Setup";
  int failingReading = 0;  // which reading of the current directory fails, counted from 1; 0: none
  int readings = 0;
  std::map<Text, std::string> files;  // path -> content
  std::set<Text> folders;
  // Failures by path, with the system's reason: FindFile of a path, ReplaceFileWithCopy onto a
  // destination (which then stays as it was), SetNormalAttributes of a path.
  std::map<Text, Text> failingFinds, failingCopies, failingAttributes;
  // Every copy and attribute change attempted, in order: "copy <source> > <destination>" and
  // "normal <path>".
  std::vector<Text> operations;

  Text CurrentDirectory() override {
    if (++readings == failingReading) throw Error(u"Device unavailable");
    return currentDirectory;
  }
  Text FindFile(const Text& path) override {
    if (auto failure = failingFinds.find(path); failure != failingFinds.end()) throw Error(failure->second);
    if (!files.count(path)) return {};
    return path.substr(path.find_last_of(u'\\') + 1);
  }
  bool FolderExists(const Text& path) override { return folders.count(path) != 0; }
  void ReplaceFileWithCopy(const Text& source, const Text& destination) override {
    operations.push_back(u"copy " + source + u" > " + destination);
    if (auto failure = failingCopies.find(destination); failure != failingCopies.end()) throw Error(failure->second);
    auto it = files.find(source);
    if (it == files.end()) throw Error(u"File not found");
    files[destination] = it->second;
  }
  void SetNormalAttributes(const Text& path) override {
    operations.push_back(u"normal " + path);
    if (auto failure = failingAttributes.find(path); failure != failingAttributes.end()) throw Error(failure->second);
    if (!files.count(path)) throw Error(u"File not found");
  }
};

struct FakeStarter : ProgramStarter {
  std::vector<Text> started;
  bool fails = false;
  double Start(const Text& programPath) override {
    if (fails) throw Error(u"Invalid procedure call or argument");
    started.push_back(programPath);
    return 1234;
  }
};

struct FakeOpenDialog : OpenFileDialog {
  std::vector<Request> requests;
  std::optional<Text> answer;  // what the user picks; nothing: cancel
  std::optional<Text> ShowOpen(const Request& request) override {
    requests.push_back(request);
    return answer;
  }
};

// A registry with no keys at all.
struct NoRegistry : RegistryApi {
  int32_t RegOpenKeyExA(uint32_t, const char*, uint32_t, uint32_t, uint32_t*) override { return 2; }
  int32_t RegEnumKeyExA(uint32_t, int32_t, char*, uint32_t*, uint32_t, char*, uint32_t*, RegFileTime*) override {
    return 259;
  }
  int32_t RegCloseKey(uint32_t) override { return 0; }
};

// Latin-1 stands in for the ANSI code page.
struct FakeAnsi : AnsiCodePage {
  std::string ToAnsi(const Text& text) override {
    std::string out;
    for (char16_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
    return out;
  }
  Text FromAnsi(std::string_view bytes) override {
    Text out;
    for (char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
  }
};

struct FakePlatform {
  FakeScreen screen;
  FakeClock clock;
  FakeMessages messages;
  FakeFiles files;
  FakeStarter programs;
  FakeOpenDialog openDialog;
  NoRegistry registry;
  FakeAnsi ansi;
  Platform platform{screen, clock, messages, files, programs, openDialog, registry, ansi};
};

// Windows with a frame of the given size around the client area, to check what the model
// asks of and tells the real window.
struct FakePeer : FormPeer {
  Form& form;
  double frameWidth, frameHeight;
  std::vector<std::pair<double, double>> moves;
  bool shown = false;
  FakePeer(Form& f, double fw, double fh) : form(f), frameWidth(fw), frameHeight(fh) {}
  double OuterWidthTwips() const override { return form.Design().clientWidth + frameWidth; }
  double OuterHeightTwips() const override { return form.Design().clientHeight + frameHeight; }
  void Move(double left, double top) override { moves.emplace_back(left, top); }
  void CaptionChanged() override {}
  void ControlChanged(const Control&) override {}
  void Show() override { shown = true; }
};

struct FakeWindowFactory : WindowFactory {
  double frameWidth = 90;  // 3 pixels each side
  double frameHeight = 435;
  std::map<const Form*, FakePeer*> peers;
  std::optional<Text> failure;  // the system's reason when no window can be made
  std::unique_ptr<FormPeer> Create(Form& form) override {
    if (failure) throw Error(*failure);
    auto peer = std::make_unique<FakePeer>(form, frameWidth, frameHeight);
    peers[&form] = peer.get();
    return peer;
  }
};
