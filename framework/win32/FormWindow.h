#pragma once
// A form's native window: a top-level window of our own class, whose one window procedure
// finds the form window at WM_NCCREATE and hands each child's notification back to it.
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/Backend.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/win32/Handles.h"

namespace sondrel::win32 {

// A GDI object of ours: deleted with its holder, so that a constructor that fails half way
// leaves none behind.
struct TDeleteObject {
    void operator()(HGDIOBJ Object) const { ::DeleteObject(Object); }
};
template <typename THandle>
using TGdiObject = std::unique_ptr<std::remove_pointer_t<THandle>, TDeleteObject>;

class TFormWindow final : public backend::TFormWindow {
public:
    explicit TFormWindow(TForm& Form);
    ~TFormWindow() override;

    sondrel::TWindowHandle Handle() const override { return Portable(Hwnd_); }
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    void SetCaption(const std::string& Caption) override;
    void PlaceBeside(sondrel::TWindowHandle Other) override;
    void SetPopupMenu(TPopupMenu* Menu) override { PopupMenu_ = Menu; }
    void AddToSystemMenu(TPopupMenu& Menu) override;
    void Close() override { ::PostMessageW(Hwnd_, WM_CLOSE, 0, 0); }

    // The form window of a top-level window made here; null for any other window.
    static TFormWindow* Of(::HWND Window);
    // A key message for this window or one of its controls: true when it was one of the
    // form's shortcuts, which then ran.
    bool TakeShortCut(const MSG& Message);

    ::HWND Hwnd() const { return Hwnd_; }
    HFONT Font() const { return Font_.get(); }
    // The dpi the window is laid out at now: its monitor's.
    int Dpi() const { return Dpi_; }
    // Design-scale bounds in the window's pixels: the form was laid out at its
    // PixelsPerInch, the window's monitor has its own dpi.
    RECT Scale(const TBounds& Bounds) const { return ScaleAt(Bounds, Dpi_); }
    int Scale(int Value) const { return ScaleAt(Value, Dpi_); }
    RECT ScaleAt(const TBounds& Bounds, int Dpi) const;
    int ScaleAt(int Value, int Dpi) const;
    // The form's font at Dpi.
    TGdiObject<HFONT> NewFont(int Dpi) const;
    // A command id for the next child; the form itself never looks at ids.
    HMENU NextControlId() { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextId_++)); }

private:
    static LRESULT CALLBACK WindowProc(::HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
    bool Sizeable() const { return Form_.BorderStyle() == TFormBorderStyle::bsSizeable; }
    // The window's size for the form's client size at Dpi: asked of the system where it
    // can tell, else the frame the window has now around it.
    SIZE WindowSizeAt(int Dpi) const;
    void ChangeDpi(int Dpi, const RECT& Suggested);
    // Moves the window's top left to where Where says for its size; again when the move
    // took it onto a monitor of another dpi, where it has another size.
    void MoveTo(POINT (TFormWindow::*Where)(SIZE) const);
    POINT PlaceFor(SIZE Size) const;
    POINT BesideFor(SIZE Size) const;
    void Place();
    // Takes the form's colours as the system gives them now, and a brush of its own.
    void ReadColors();
    void PlaceBesideNow();
    void ShowPopupMenu(LPARAM At);
    bool RunSystemMenuItem(WPARAM Command);

    TForm& Form_;
    ::HWND Hwnd_ = nullptr;
    TGdiObject<HFONT> Font_;
    TGdiObject<HBRUSH> Brush_;
    COLORREF BackColor_ = 0;
    COLORREF TextColor_ = 0;
    int Dpi_ = 96;
    int NextId_ = 100;  // above IDOK and IDCANCEL, which the dialog manager sends by itself
    ::HWND LastFocus_ = nullptr;
    bool Shown_ = false;
    ::HWND Beside_ = nullptr;
    TPopupMenu* PopupMenu_ = nullptr;
    std::vector<TMenuItem*> SystemItems_;
};

// The work area (the screen without the task bar) of the monitor that Window is on.
RECT WorkAreaOf(::HWND Window);

}  // namespace sondrel::win32
