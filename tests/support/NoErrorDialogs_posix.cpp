/*
 * POSIX builds have no error dialogs, so this does nothing.
 */
#include "tests/support/NoErrorDialogs.h"

namespace sondrel::test {
void TurnOffErrorDialogs() {}
}  // namespace sondrel::test
