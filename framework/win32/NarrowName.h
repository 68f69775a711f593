#pragma once
// File names reach the program as narrow text, in the ANSI code page; the system holds them
// as UTF-16. A narrow API turns a character that the code page lacks into '?' or into a
// look-alike (é becomes e), and the path then names no file, or another one. Every path
// that comes from the system is checked here against the system's own UTF-16 name.
#include <string>

#include "core/Exceptions.h"

namespace sondrel::win32 {

// A chosen file whose name the program's narrow text cannot hold exactly.
class EFileNameError : public EFOpenError {
public:
    using EFOpenError::EFOpenError;
};

// Wide in CodePage exactly: every character as itself, never as a best-fit look-alike or as
// the code page's default character. Throws EFileNameError, naming the file, when CodePage
// cannot hold it (0: the process's ANSI code page).
std::string NarrowFileName(const std::wstring& Wide, unsigned CodePage = 0);

// Throws EFileNameError unless Narrow, which a narrow API gave for the file that the system
// names Wide, is exactly Wide in the process's ANSI code page.
void CheckNarrowName(const std::string& Narrow, const std::wstring& Wide);

// The text of an error message in UTF-16. A file name that was refused above appears in the
// message with a '?' for each character that the code page lacks; here it is spelt as the
// system spells it, so that the user reads the name of the file they chose.
std::wstring MessageText(const std::string& Narrow);

}  // namespace sondrel::win32
