/*
 * Turns the control's four properties into one Open request and writes the outcome back to
 * FileName; Reset empties all four.
 */
#include "common/CommonDialog.h"

void CommonDialog::ShowOpen() {
  OpenFileDialog::Request request;
  request.title = DialogTitle;
  // "description|pattern"; a bare pattern serves as its own description.
  const auto bar = Filter.find(u'|');
  if (bar == Text::npos) {
    request.filterDescription = Filter;
    request.filterPattern = Filter;
  } else {
    request.filterDescription = Filter.substr(0, bar);
    const auto next = Filter.find(u'|', bar + 1);
    // Only the first pair counts: for "Text|*.txt|All|*.*" the second bar is at 10, so the pattern
    // is the 5 units "*.txt".
    request.filterPattern = Filter.substr(bar + 1, next == Text::npos ? Text::npos : next - bar - 1);
  }
  request.initialDir = InitDir;
  request.fileName = FileName;
  const auto picked = dialog_.ShowOpen(request);
  FileName = picked ? *picked : Text();
}

void CommonDialog::Reset() {
  DialogTitle.clear();
  Filter.clear();
  InitDir.clear();
  FileName.clear();
}
