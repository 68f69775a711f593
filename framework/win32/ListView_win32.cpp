// The tree and the list in columns, both over the system's list view in report view: a
// list view cannot nest, so a tree's depth is each row's indent, in widths of its (empty)
// small image list. The list shows the system's standard icons before its first cell.
#include "framework/ComCtrls.h"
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

class TListViewControl final : public TNativeControl, public backend::TRowsWidget {
public:
    TListViewControl(TFormWindow& Form, TCustomListView& Control, bool Icons)
        : TNativeControl(Form, ListArgs(Control)), Form_(Form) {
        ::SendMessageW(Hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
        const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
        Images_ = ::ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 3, 0);
        if (Icons)
            for (const int id : kIconIds)
                ::ImageList_AddIcon(Images_, static_cast<HICON>(::LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                                             cx, cy, LR_SHARED)));
        ::SendMessageW(Hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(Images_));
    }
    ~TListViewControl() override {
        if (::IsWindow(Hwnd_)) ::SendMessageW(Hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        ::ImageList_Destroy(Images_);
    }

    void SetBounds(const TBounds& Bounds) override { Move(Form_, Bounds); }

    void SetColumns(const std::vector<TListColumn>& Columns) override {
        while (::SendMessageW(Hwnd_, LVM_DELETECOLUMN, 0, 0)) {
        }
        for (std::size_t i = 0; i < Columns.size(); ++i) {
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
        ::SendMessageW(Hwnd_, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(Hwnd_, LVM_DELETEALLITEMS, 0, 0);
        for (std::size_t r = 0; r < Rows.size(); ++r) {
            const TListRow& row = Rows[r];
            for (std::size_t c = 0; c < row.Cells.size(); ++c) {
                // Narrow in the ANSI code page, as every text of ours; the view takes UTF-16.
                std::wstring text = FromAnsi(row.Cells[c]);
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
    }

private:
    TFormWindow& Form_;
    HIMAGELIST Images_ = nullptr;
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
