// The byte view over the system's rich edit control (riched20.dll, on every Windows since
// 2000): read-only, in a fixed-width font, each kind of mark in colours of its own.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Translation.h"
#include "core/win32/SystemMessage.h"
#include "framework/ComCtrls.h"
#include "framework/NarrowFill.h"
#include "framework/win32/FormWindow.h"
#include "framework/win32/NativeControl.h"
#include "framework/win32/TextConversion.h"

#include <richedit.h>

namespace sondrel::win32 {

namespace {

// Dark text on light colours, as the GTK view shows them.
constexpr COLORREF kHighlight = RGB(0xFF, 0xE9, 0x8A);
constexpr COLORREF kAccent = RGB(0xBC, 0xDC, 0xFF);
constexpr COLORREF kMarkText = RGB(0, 0, 0);

// Loaded the first time a byte view is made; it stays for the life of the process, as the
// classes it registers must.
const wchar_t* RichEditClass() {
    static const bool loaded = ::LoadLibraryW(L"riched20.dll") != nullptr;
    if (!loaded)
        throw Exception(NarrowFill(Tr("cannot load the rich edit control, riched20.dll: {reason}"),
                                   {{"reason", SystemMessage(::GetLastError())}}));
    return RICHEDIT_CLASSW;
}

TChildArgs ByteArgs(const TByteView& view) {
    TChildArgs child;
    child.ClassName = RichEditClass();
    child.Bounds = view.Bounds();
    child.Style = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
    if (!view.WordWrap()) child.Style |= ES_AUTOHSCROLL | WS_HSCROLL;
    child.ExStyle = WS_EX_CLIENTEDGE;
    child.TabStop = true;
    return child;
}

// One fixed-width face for every row, at the form's size: where Japanese may be shown (the
// user reads it, or the code page holds it) one that has Japanese as well as Latin letters and
// digits, so that the control never takes another face for a run of them and the rows line up.
bool ShowsJapanese() { return Translating() || ::GetACP() == 932; }
const wchar_t* FixedFace() {
    return ShowsJapanese() ? L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF" : L"Courier New";
}  // ＭＳ ゴシック
BYTE FixedCharset() { return ShowsJapanese() ? SHIFTJIS_CHARSET : DEFAULT_CHARSET; }

HFONT FixedFont(const TFormWindow& form, const TForm& design) {
    return ::CreateFontW(form.Scale(design.Font().Height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, FixedCharset(),
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                         FixedFace());
}

class TByteViewControl final : public TNativeControl, public backend::TByteWidget {
public:
    TByteViewControl(TFormWindow& Form, TByteView& View)
        : TNativeControl(Form, ByteArgs(View)),
          Form_(Form),
          Control_(View),
          Font_(FixedFont(Form, *View.ParentForm())) {
        ::SendMessageW(Hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font_.get()), FALSE);
        // No face of the control's own choosing for a script or a keyboard: the one font.
        const LPARAM options = ::SendMessageW(Hwnd_, EM_GETLANGOPTIONS, 0, 0);
        ::SendMessageW(Hwnd_, EM_SETLANGOPTIONS, 0, options & ~static_cast<LPARAM>(IMF_AUTOFONT | IMF_DUALFONT));
        // Line width 0 wraps at the control's edge, 1 never.
        ::SendMessageW(Hwnd_, EM_SETTARGETDEVICE, 0, View.WordWrap() ? 0 : 1);
        GiveBackTabAndEscape(Hwnd_);
    }
    ~TByteViewControl() override { StopGivingBackTabAndEscape(Hwnd_); }

    void SetBounds(const TBounds& Bounds) override { Move(Form_, Bounds); }

    // The fixed-width font at the new dpi, not the form's; the text goes in again so that
    // its marks keep their colours in the new font.
    void Rescale(const TFormWindow& Form, int OldDpi) override {
        TNativeControl::Rescale(Form, OldDpi);
        Font_.reset(FixedFont(Form, *Control_.ParentForm()));
        ::SendMessageW(Hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font_.get()), FALSE);
        SetText(std::vector<std::string>(Lines_), std::vector<TTextMark>(Marks_));
    }

    void SetText(const std::vector<std::string>& Lines, const std::vector<TTextMark>& Marks) override {
        Lines_ = Lines;
        Marks_ = Marks;
        // Each line is turned into UTF-16 in runs cut where a mark begins or ends, so that a
        // mark keeps to its characters whatever the code page. The control counts a line
        // break as one character.
        std::wstring text;
        LONG position = 0;
        std::vector<CHARRANGE> ranges(Marks.size(), CHARRANGE{0, 0});
        const auto clamp = [](int value, std::size_t limit) {
            return std::min<std::size_t>(limit, static_cast<std::size_t>(std::max(value, 0)));
        };
        for (std::size_t l = 0; l < Lines.size(); ++l) {
            const std::string& line = Lines[l];
            if (l) {
                text += L"\r\n";
                ++position;
            }
            std::vector<std::size_t> cuts{0, line.size()};
            for (const TTextMark& mark : Marks)
                if (mark.Line == static_cast<int>(l)) {
                    const std::size_t from = clamp(mark.Column, line.size());
                    cuts.push_back(from);
                    cuts.push_back(clamp(mark.Length, line.size() - from) + from);
                }
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            std::vector<LONG> at(cuts.size(), position);
            for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
                const std::wstring run = FromAnsi(line.substr(cuts[c], cuts[c + 1] - cuts[c]));
                text += run;
                position += static_cast<LONG>(run.size());
                at[c + 1] = position;
            }
            const auto where = [&](std::size_t column) {
                return at[static_cast<std::size_t>(std::lower_bound(cuts.begin(), cuts.end(), column) - cuts.begin())];
            };
            for (std::size_t m = 0; m < Marks.size(); ++m) {
                if (Marks[m].Line != static_cast<int>(l)) continue;
                const std::size_t from = clamp(Marks[m].Column, line.size());
                ranges[m] = CHARRANGE{where(from), where(clamp(Marks[m].Length, line.size() - from) + from)};
            }
        }

        // The text goes in with the drawing on, so that the control sizes its scroll bars to
        // it; only the marks, which move no line, are set unseen.
        ::SendMessageW(Hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        ::SendMessageW(Hwnd_, WM_SETREDRAW, FALSE, 0);
        CHARRANGE all{0, -1};
        ::SendMessageW(Hwnd_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
        CHARFORMAT2W plain{};
        plain.cbSize = sizeof plain;
        plain.dwMask = CFM_BACKCOLOR | CFM_COLOR | CFM_FACE | CFM_CHARSET;
        plain.dwEffects = CFE_AUTOBACKCOLOR | CFE_AUTOCOLOR;
        plain.bCharSet = FixedCharset();
        ::lstrcpynW(plain.szFaceName, FixedFace(), LF_FACESIZE);
        ::SendMessageW(Hwnd_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&plain));
        for (std::size_t m = 0; m < Marks.size(); ++m) {
            CHARRANGE range = ranges[m];
            if (range.cpMax <= range.cpMin) continue;
            ::SendMessageW(Hwnd_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
            CHARFORMAT2W marked{};
            marked.cbSize = sizeof marked;
            marked.dwMask = CFM_BACKCOLOR | CFM_COLOR;
            marked.crBackColor = Marks[m].Style == TMarkStyle::Highlight ? kHighlight : kAccent;
            marked.crTextColor = kMarkText;
            ::SendMessageW(Hwnd_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&marked));
        }
        CHARRANGE top{0, 0};
        ::SendMessageW(Hwnd_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&top));
        ::SendMessageW(Hwnd_, WM_SETREDRAW, TRUE, 0);
        ::SendMessageW(Hwnd_, WM_VSCROLL, SB_TOP, 0);
        ::SendMessageW(Hwnd_, WM_HSCROLL, SB_LEFT, 0);
        ::InvalidateRect(Hwnd_, nullptr, TRUE);
    }

    // EN_SETFOCUS: the view got the focus.
    void OnCommand(WORD Code) override {
        if (Code == EN_SETFOCUS) Application->Guard(&Control_, [this] { Control_.Enter(); });
    }

private:
    TFormWindow& Form_;
    TByteView& Control_;
    TGdiObject<HFONT> Font_;
    std::vector<std::string> Lines_;  // what is shown, to show again at another dpi
    std::vector<TTextMark> Marks_;
};

TFormWindow& FormOf(const TControl& Control) { return static_cast<TFormWindow&>(Control.ParentForm()->Window()); }

}  // namespace
}  // namespace sondrel::win32

namespace sondrel::backend {

std::unique_ptr<TByteWidget> NewByteView(TByteView& View) {
    return std::make_unique<win32::TByteViewControl>(win32::FormOf(View), View);
}

}  // namespace sondrel::backend
