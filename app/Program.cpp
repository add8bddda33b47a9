/*
 * Builds the runtime first, as members start in declared order, then shows Menu through it.
 */
#include "app/Program.h"

Program::Program(Platform& platform, WindowFactory* factory)
    : runtime(platform.messages, factory),
      menu(runtime, platform),
      msgfrm(runtime, platform, menu),
      exitsetup(runtime, platform) {}

void Program::Start() { runtime.Show(menu); }
