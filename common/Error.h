#pragma once
// The one way the core fails: a platform operation throws Error, and whoever traps errors
// catches it. What nobody traps reaches the form runtime, which reports it and ends the program.
#include <stdexcept>

#include "common/Text.h"

class Error : public std::runtime_error {
 public:
  explicit Error(Text description) : std::runtime_error(ToUtf8(description)), description_(std::move(description)) {}
  const Text& Description() const { return description_; }

 private:
  Text description_;
};
