#pragma once
// The program: its form runtime and its windows, started with Menu as the startup window.
#include "common/Form.h"
#include "windows/Menu.h"
#include "windows/exitsetup.h"
#include "windows/msgfrm.h"

class Program {
 public:
  // factory may be null: the model alone.
  Program(Platform& platform, WindowFactory* factory);

  // Loads and shows the startup window.
  void Start();

  FormRuntime runtime;
  Menu menu;
  // Built but loaded by nothing: no command of the program opens them.
  // Qualified, as a member may not change what its own type's name means in the class.
  ::msgfrm msgfrm;
  ::exitsetup exitsetup;
};
