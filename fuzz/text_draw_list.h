#pragma once
// A draw list that only keeps a project of two drawings (C:\Plans\A1.tif
// and A2.tif, page 1): enough to read and write drawing-data texts.
#include "takeoff_model/draw_list.h"
#include "takeoff_model/drawing_list.h"
#include "tests/takeoff_model/stub_draw_list.h"

namespace fuzz {

class TextDrawList : public StubDrawList {
public:
    TextDrawList()
    {
        TextDrawList::CreateCellList();
        drawings().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        drawings().AddDrawing(QStringLiteral("C:\\Plans\\A2.tif"), 1, 4, 1);
        setOnMessageEvent([](const QString&, const QString&, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn,
                             int& result, TObject*) { result = mrOk; });
    }
    TQMRDrawingListOS& drawings() const { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }
    bool RoundUp() const override { return false; }
    void setRoundUp(bool) override {}
    void CreateCellList() override { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    QString ExtDrawingName(const QString&) override { return QString(); }

    // The texts of the cells of every drawing (at most 16 cells each).
    QString cellTexts()
    {
        QString all;
        for (int d = 0; d < drawings().Count(); ++d) {
            drawings().setDrawingNo(d);
            TQMRCustomCellList& cells = *drawings().celllist();
            for (int c = 0; c < cells.Count() && c < 16; ++c) {
                cells.setCellIndex(c);
                all += compressDrawing();
            }
        }
        return all;
    }
};

} // namespace fuzz
