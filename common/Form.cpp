/*
 * Keeps the form model and its lifecycle. Controls and forms hold their own state and tell the
 * window behind them of each change, when there is one. FormRuntime loads a form by resetting it
 * to its design and asking the factory for a window. It runs handlers under one error trap, and
 * ends the program when the last loaded form is unloaded or an untrapped error is reported. A
 * form's loaded flag and its place in the runtime's list always change together.
 */
#include "common/Form.h"

#include <algorithm>
#include <exception>

#include "common/Error.h"

void Control::Reset() {
  // A null design caption reads as empty; enabled always restarts true, as the design holds no
  // such flag.
  caption_ = design_.caption ? design_.caption : u"";
  visible_ = design_.visible;
  enabled_ = true;
}

void Control::Changed() {
  if (auto* peer = form_.Peer()) peer->ControlChanged(*this);
}

void Control::SetCaption(Text caption) {
  caption_ = std::move(caption);
  Changed();
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

Form::Form(FormRuntime& runtime, const FormDesign& design) : runtime_(runtime), design_(design) {
  controls_.reserve(design.controls.size());
  for (const auto& c : design.controls) controls_.push_back(std::make_unique<Control>(*this, c));
  // Reset here too, so a form that was never loaded still reads its design values.
  Reset();
}

void Form::Reset() {
  caption_ = design_.caption;
  left_ = design_.left;
  top_ = design_.top;
  for (auto& c : controls_) c->Reset();
  ResetMembers();
}

Control& Form::Find(TextView name) const {
  for (const auto& c : controls_)
    if (name == c->Design().name) return *c;
  // The first control whose design name matches exactly; an unknown name throws.
  throw Error(u"Control not found: " + Text(name));
}

void Form::SetCaption(Text caption) {
  caption_ = std::move(caption);
  if (peer_) peer_->CaptionChanged();
}

double Form::Width() const { return peer_ ? peer_->OuterWidthTwips() : design_.clientWidth; }
double Form::Height() const { return peer_ ? peer_->OuterHeightTwips() : design_.clientHeight; }

void Form::SetLeft(double twips) {
  left_ = twips;
  if (peer_) peer_->Move(left_, top_);
}

void Form::SetTop(double twips) {
  top_ = twips;
  if (peer_) peer_->Move(left_, top_);
}

bool Form::Loaded() const { return loaded_; }
void Form::Show() { runtime_.Show(*this); }
void Form::Unload() { runtime_.Unload(*this); }

void FormRuntime::Load(Form& form) {
  // A second Load does nothing; each real load resets the form to its design first.
  if (ended_ || form.loaded_) return;
  form.Reset();
  if (factory_) {
    // A window that cannot be made (the system out of window handles, say) is reported like any
    // error that nobody traps.
    try {
      form.peer_ = factory_->Create(form);
    } catch (const Error& e) {
      return Fail(e.Description());
    } catch (const std::exception& e) {
      return Fail(FromUtf8(e.what()));
    }
  }
  form.loaded_ = true;
  loaded_.push_back(&form);
  // OnLoad runs once the form counts as loaded, so it may Show or Unload itself.
  Run([&] { form.OnLoad(); });
}

void FormRuntime::Show(Form& form) {
  Load(form);
  if (ended_ || !form.loaded_) return;
  if (form.peer_) form.peer_->Show();
}

void FormRuntime::Unload(Form& form) {
  if (ended_ || !form.loaded_) return;
  int16_t cancel = 0;
  Run([&] { form.OnUnload(cancel); });
  // Any nonzero cancel keeps the form loaded and its window alive.
  if (ended_ || cancel != 0) return;
  form.peer_.reset();
  form.loaded_ = false;
  std::erase(loaded_, &form);
  if (loaded_.empty()) End();
}

void FormRuntime::Click(Control& control) {
  Form& form = control.Parent();
  if (ended_ || !form.loaded_ || !control.Enabled() || !control.Click) return;
  // A copy: the handler may unload its own form.
  auto handler = control.Click;
  Run(handler);
}

void FormRuntime::Run(const std::function<void()>& handler) {
  Text report;
  try {
    handler();
    return;
  } catch (const Error& e) {
    report = e.Description();
  } catch (const std::exception& e) {
    report = FromUtf8(e.what());
  }
  // Only Error and std::exception are trapped; anything else passes on to the caller.
  Fail(report);
}

void FormRuntime::Fail(const Text& report) {
  // An error that no handler trapped: report it, then end the program.
  if (ended_) return;
  exitCode_ = 1;
  messages_.Show(report);
  End();
}

void FormRuntime::End() {
  if (ended_) return;
  ended_ = true;
  // Forms still loaded lose their windows without OnUnload being called.
  for (Form* form : loaded_) {
    form->peer_.reset();
    form->loaded_ = false;
  }
  loaded_.clear();
  if (onEnd) onEnd();
}
