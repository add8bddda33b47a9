#pragma once
// The form model: windows built from design tables in twips, controls reached by their design
// names, handlers bound to one event of one control. The Win32 shell renders it; unit tests
// check the model alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/Services.h"
#include "common/Text.h"

enum class ControlKind { Button, Label, PictureBox };
enum class Alignment { Left, Centre };
enum class BorderStyle { FixedSingle, Sizable, FixedDialog };
enum class PictureId { None, MenuBackground, Stripes, Logo };

// Colours as the design gives them: 0x00BBGGRR, or 0x800000NN for system colour NN.
using DesignColour = uint32_t;
inline constexpr DesignColour kSystemColourFlag = 0x80000000u;

struct FontDesign {
  const char16_t* face = nullptr;  // nullptr: the window's default font
  double points = 0;
  int weight = 400;
};

struct ControlDesign {
  ControlKind kind;
  const char16_t* name;
  const char16_t* caption;
  double left, top, width, height;  // twips, relative to the client area
  int tabIndex;
  Alignment alignment = Alignment::Left;
  bool transparent = false;
  FontDesign font = {};
  std::optional<DesignColour> backColour = {};
  std::optional<DesignColour> foreColour = {};
  bool visible = true;
  PictureId picture = PictureId::None;
  // A picture box that takes its picture's size, at any DPI: the picture's own at 96, scaled with it at any other.
  bool autoSize = false;
};

struct FormDesign {
  const char16_t* name;
  const char16_t* caption;
  double left, top, clientWidth, clientHeight;  // twips; left and top are design values only
  BorderStyle border;
  bool minButton, maxButton, showInTaskbar;
  std::optional<DesignColour> backColour;
  PictureId picture;
  std::span<const ControlDesign> controls;
};

inline constexpr double kTwipsPerInch = 1440.0;
// Twips to pixels at the given dots per inch; the one place that converts.
inline double TwipsToPixels(double twips, int dpi) { return twips * dpi / kTwipsPerInch; }

class Form;
class Control;

// The real window behind a loaded form, made by the shell.
class FormPeer {
 public:
  virtual ~FormPeer() = default;
  virtual double OuterWidthTwips() const = 0;
  virtual double OuterHeightTwips() const = 0;
  virtual void Move(double leftTwips, double topTwips) = 0;
  virtual void CaptionChanged() = 0;
  virtual void ControlChanged(const Control& control) = 0;
  virtual void Show() = 0;
};

class WindowFactory {
 public:
  virtual ~WindowFactory() = default;
  // Creates the form's window and controls, hidden.
  virtual std::unique_ptr<FormPeer> Create(Form& form) = 0;
};

class Control {
 public:
  Control(Form& form, const ControlDesign& design) : form_(form), design_(design) { Reset(); }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlDesign& Design() const { return design_; }
  Form& Parent() const { return form_; }

  const Text& Caption() const { return caption_; }
  void SetCaption(Text caption);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The Click handler, when the design binds one.
  std::function<void()> Click;

  void Reset();

 private:
  void Changed();

  Form& form_;
  const ControlDesign& design_;
  Text caption_;
  bool visible_ = true;
  bool enabled_ = true;
};

class FormRuntime;

class Form {
 public:
  Form(FormRuntime& runtime, const FormDesign& design);
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const FormDesign& Design() const { return design_; }
  FormRuntime& Runtime() const { return runtime_; }
  std::vector<std::unique_ptr<Control>>& Controls() { return controls_; }
  Control& Find(TextView name) const;

  const Text& Caption() const { return caption_; }
  void SetCaption(Text caption);
  // Outer size in twips, frame and title bar included. Without a real window, the client size.
  double Width() const;
  double Height() const;
  double Left() const { return left_; }
  double Top() const { return top_; }
  void SetLeft(double twips);
  void SetTop(double twips);

  bool Loaded() const;
  void Show();
  void Unload();

  // Events; the platform calls them through the runtime.
  virtual void OnLoad() {}
  virtual void OnUnload(int16_t& /*cancel*/) {}

  FormPeer* Peer() const { return peer_.get(); }

 protected:
  // Puts a form's own members back as they are when it is made anew at load.
  virtual void ResetMembers() {}

 private:
  friend class FormRuntime;
  void Reset();

  FormRuntime& runtime_;
  const FormDesign& design_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unique_ptr<FormPeer> peer_;
  Text caption_;
  double left_ = 0;
  double top_ = 0;
  bool loaded_ = false;
};

// The toolkit's lifecycle: load, show, unload, the click of a control, the report of an error
// that no handler traps, and the end of the program when no form is loaded any longer.
class FormRuntime {
 public:
  // factory may be null: the model alone, as in unit tests.
  FormRuntime(MessageBoxes& messages, WindowFactory* factory) : messages_(messages), factory_(factory) {}
  // The real windows' maker, which itself needs the runtime to deliver events.
  void SetFactory(WindowFactory* factory) { factory_ = factory; }

  void Load(Form& form);
  void Show(Form& form);
  void Unload(Form& form);
  // A press of a control's button: runs its Click handler.
  void Click(Control& control);

  bool Ended() const { return ended_; }
  // 0 when the program ends because its last window was unloaded; 1 when it ends after the
  // report of an error that nobody trapped.
  int ExitCode() const { return exitCode_; }
  // Called once, when the program ends.
  std::function<void()> onEnd;

 private:
  friend class Form;
  void Run(const std::function<void()>& handler);
  void Fail(const Text& report);
  void End();

  MessageBoxes& messages_;
  WindowFactory* factory_;
  std::vector<Form*> loaded_;
  bool ended_ = false;
  int exitCode_ = 0;
};
