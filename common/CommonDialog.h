#pragma once
// The Open dialog control that a window carries: properties set before ShowOpen, FileName
// read after it. It is no child window; it shows the standard Open dialog on request.
#include "common/Services.h"
#include "common/Text.h"

class CommonDialog {
 public:
  explicit CommonDialog(OpenFileDialog& dialog) : dialog_(dialog) {}

  Text DialogTitle;
  Text Filter;
  Text InitDir;
  // Kept from one ShowOpen to the next; the picked path after a pick, empty after a cancel.
  Text FileName;

  // Shows the Open dialog and returns when the user has picked a file or cancelled.
  void ShowOpen();
  // As the control is when its window loads.
  void Reset();

 private:
  OpenFileDialog& dialog_;
};
