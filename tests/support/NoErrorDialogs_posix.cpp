#include "NoErrorDialogs.h"

namespace sondrel::test {
void TurnOffErrorDialogs() {}
}
