// <windows.h> first, then every portable header of the framework, with the framework's
// namespace in scope: this file compiling is the test. The portable names that the system
// also has (UINT, WM_DROPFILES, the character sets) must neither break the declarations
// nor become ambiguous.
#include <windows.h>
#include <shellapi.h>

#include "framework/Clipboard.h"
#include "framework/Component.h"
#include "framework/Controls.h"
#include "framework/DesignData.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Messages.h"
#include "framework/ShellDrop.h"
#include "framework/StdCtrls.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace sondrel;

TEST(WindowsHeaderFirst, PortableNamesStandBesideTheSystems) {
    const UINT size = 261;  // one UINT for both: the same type
    static_assert(std::is_same_v<::UINT, sondrel::UINT>);
    // The system's macros keep their values; the framework's own numbers are its own.
    EXPECT_EQ(WM_DROPFILES, 0x0233);
    EXPECT_NE(kMsgDropFiles, static_cast<UINT>(WM_DROPFILES));
    EXPECT_EQ(SHIFTJIS_CHARSET, kShiftJisCharset);
    EXPECT_EQ(DEFAULT_CHARSET, kDefaultCharset);
    // The framework's drop functions are chosen by their handle types, not the system's.
    TDropHandle drop = nullptr;
    EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, size), 0u);
}
