#pragma once
namespace sondrel::test {
// Windows: no crash, assertion or missing-drive dialog. Elsewhere: nothing to do.
void TurnOffErrorDialogs();
}  // namespace sondrel::test
