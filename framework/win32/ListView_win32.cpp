// The tree and the list in columns, both over the system's list view in report view: a
// list view cannot nest, so a tree's depth is each row's indent, in widths of its (empty)
// small image list. The list shows the system's standard icons before its first cell.
#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "framework/win32/Dpi.h"
#include "framework/win32/FormWindow.h"
#include "framework/win32/NativeControl.h"
#include "framework/win32/TextConversion.h"

#include <commctrl.h>

namespace sondrel::win32 {

namespace {

TChildArgs ListArgs(const TCustomListView& control) {
    TChildArgs child;
    child.ClassName = WC_LISTVIEWW;
    child.Bounds = control.Bounds();
    child.Style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
    child.ExStyle = WS_EX_CLIENTEDGE;
    child.TabStop = true;
    return child;
}

// The standard icons, in the order of TItemIcon after None.
constexpr int kIconIds[] = {32513, 32515, 32516};  // IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK

int ImageOf(TItemIcon icon) {
    switch (icon) {
        case TItemIcon::Error: return 0;
        case TItemIcon::Warning: return 1;
        case TItemIcon::Information: return 2;
        case TItemIcon::None: break;
    }
    return I_IMAGENONE;
}

// A standard icon at cx x cy. The system shares its icons at their standard size only; at
// any other it is loaded again from the system's resources, at that size.
HICON StandardIcon(int id, int cx, int cy, bool& Owned) {
    const auto shared = static_cast<HICON>(::LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                        ::GetSystemMetrics(SM_CXSMICON),
                                                        ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    Owned = shared && (cx != ::GetSystemMetrics(SM_CXSMICON) || cy != ::GetSystemMetrics(SM_CYSMICON));
    if (!Owned) return shared;
    return static_cast<HICON>(::CopyImage(shared, IMAGE_ICON, cx, cy, LR_COPYFROMRESOURCE));
}

class TListViewControl final : public TNativeControl, public backend::TRowsWidget {
public:
    TListViewControl(TFormWindow& Form, TCustomListView& Control, bool Icons)
        : TNativeControl(Form, ListArgs(Control)), Form_(Form), Control_(Control), Icons_(Icons) {
        ::SendMessageW(Hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
        SetImages(Form.Dpi());
    }
    ~TListViewControl() override {
        if (::IsWindow(Hwnd_)) ::SendMessageW(Hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        ::ImageList_Destroy(Images_);
    }

    void SetBounds(const TBounds& Bounds) override { Move(Form_, Bounds); }

    // The icons (and a tree's indent, in their widths) at the new dpi's small-icon size. A
    // column the user has not widened takes its design width at the new dpi; one widened
    // keeps its share of the text.
    void Rescale(const TFormWindow& Form, int OldDpi) override {
        TNativeControl::Rescale(Form, OldDpi);
        SetImages(Form.Dpi());
        for (std::size_t i = 0; i < Widths_.size(); ++i) {
            const int now = static_cast<int>(::SendMessageW(Hwnd_, LVM_GETCOLUMNWIDTH, i, 0));
            const int width = now == Form.ScaleAt(Widths_[i], OldDpi) ? Form.Scale(Widths_[i])
                                                                      : ::MulDiv(now, Form.Dpi(), OldDpi);
            ::SendMessageW(Hwnd_, LVM_SETCOLUMNWIDTH, i, width);
        }
    }

    void SetColumns(const std::vector<TListColumn>& Columns) override {
        while (::SendMessageW(Hwnd_, LVM_DELETECOLUMN, 0, 0)) {
        }
        Widths_.clear();
        for (std::size_t i = 0; i < Columns.size(); ++i) {
            Widths_.push_back(Columns[i].Width);
            std::wstring caption = FromUtf8(Columns[i].Caption);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.pszText = caption.data();
            column.cx = Form_.Scale(Columns[i].Width);
            column.iSubItem = static_cast<int>(i);
            ::SendMessageW(Hwnd_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        }
    }

    void SetRows(const std::vector<TListRow>& Rows) override {
        Selecting_ = true;  // the old rows' selection goes with them, untold
        ::SendMessageW(Hwnd_, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(Hwnd_, LVM_DELETEALLITEMS, 0, 0);
        for (std::size_t r = 0; r < Rows.size(); ++r) {
            const TListRow& row = Rows[r];
            for (std::size_t c = 0; c < row.Cells.size(); ++c) {
                // UTF-8 in every build: the ANSI code page would garble a decoded tag.
                std::wstring text = ShownAnsi(row.Cells[c], CP_UTF8);
                LVITEMW item{};
                item.iItem = static_cast<int>(r);
                item.iSubItem = static_cast<int>(c);
                item.pszText = text.data();
                item.mask = LVIF_TEXT;
                if (c == 0) {
                    item.mask |= LVIF_INDENT | LVIF_IMAGE;
                    item.iIndent = row.Indent;
                    item.iImage = ImageOf(row.Icon);
                    ::SendMessageW(Hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
                } else {
                    ::SendMessageW(Hwnd_, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
                }
            }
        }
        ::SendMessageW(Hwnd_, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(Hwnd_, nullptr, TRUE);
        Selecting_ = false;
    }

    // The selection the control asks for is no news to it: the old row's going is not told.
    void Select(int Row) override {
        Selecting_ = true;
        SetSelection(Row);
        Selecting_ = false;
    }

    bool OnNotify(const NMHDR& Header, LRESULT& Result) override {
        Result = 0;
        if (Header.code == NM_SETFOCUS) {
            Application->Guard(&Control_, [this] { Control_.Enter(); });
            return true;
        }
        if (Header.code != LVN_ITEMCHANGED) return false;
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(Header);
        if (Selecting_ || !(change.uChanged & LVIF_STATE) || !((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
            return true;
        // A click on another row first takes the old one's selection away: only a list left
        // with none selected says so.
        int row = change.iItem;
        if (!(change.uNewState & LVIS_SELECTED))
            row = static_cast<int>(::SendMessageW(Hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        Application->Guard(&Control_, [this, row] { Control_.RowSelected(row); });
        return true;
    }

private:
    void SetImages(int Dpi) {
        const int cx = MetricAt(SM_CXSMICON, Dpi), cy = MetricAt(SM_CYSMICON, Dpi);
        if (Images_) {
            int nowX = 0, nowY = 0;
            ::ImageList_GetIconSize(Images_, &nowX, &nowY);
            if (nowX == cx && nowY == cy) return;
        }
        const HIMAGELIST images = ::ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 3, 0);
        if (!images) return;  // the icons stay as they were
        if (Icons_)
            for (const int id : kIconIds) {
                bool owned = false;
                const HICON icon = StandardIcon(id, cx, cy, owned);
                ::ImageList_AddIcon(images, icon);  // the list keeps a copy
                if (owned) ::DestroyIcon(icon);
            }
        ::SendMessageW(Hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
        if (Images_) ::ImageList_Destroy(Images_);
        Images_ = images;
    }

    void SetSelection(int Row) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        if (Row < 0) {  // item -1: every item
            ::SendMessageW(Hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
            return;
        }
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(Hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(Row), reinterpret_cast<LPARAM>(&state));
        ::SendMessageW(Hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(Row), FALSE);
    }

    TFormWindow& Form_;
    TCustomListView& Control_;
    bool Icons_;
    HIMAGELIST Images_ = nullptr;
    std::vector<int> Widths_;  // each column's, at the design scale
    bool Selecting_ = false;
};

TFormWindow& FormOf(const TControl& Control) { return static_cast<TFormWindow&>(Control.ParentForm()->Window()); }

}  // namespace
}  // namespace sondrel::win32

namespace sondrel::backend {

std::unique_ptr<TRowsWidget> NewTreeView(TTreeView& Tree) {
    return std::make_unique<win32::TListViewControl>(win32::FormOf(Tree), Tree, false);
}
std::unique_ptr<TRowsWidget> NewListView(TListView& List) {
    return std::make_unique<win32::TListViewControl>(win32::FormOf(List), List, true);
}

}  // namespace sondrel::backend
