#pragma once
// The program: its form runtime and its windows, started with Menu as the startup window.
#include "common/Form.h"
#include "windows/Menu.h"

class Program {
 public:
  // factory may be null: the model alone.
  Program(Platform& platform, WindowFactory* factory);

  // Loads and shows the startup window.
  void Start();

  FormRuntime runtime;
  Menu menu;
};
