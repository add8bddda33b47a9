// The program's own terminate handler. The runtime's default one prints the uncaught
// exception's type, and for that links the C++ demangler and stdio into the program. Every
// error the program raises is caught and reported where it arises, so this is a last resort.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
