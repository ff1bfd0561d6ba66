// The report previewed as the user sees it: the preview window, its size and
// a page with the report drawn on it.
#include "support/frame_fixture.h"

#include "ui/report_printing.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/print.h>

namespace {

struct PreviewSizeCase
{
    wxSize screen;
    wxSize expected;
};

void PrintTo(const PreviewSizeCase& size, std::ostream* out)
{
    *out << size.screen.x << "x" << size.screen.y;
}

class PreviewSizeTest : public ::testing::TestWithParam<PreviewSizeCase>
{
};

TEST_P(PreviewSizeTest, IsAtLeast800x600AndNoMoreThanTheScreen)
{
    EXPECT_EQ(GetParam().expected, ReportPrinting::PreviewSize(GetParam().screen));
}

INSTANTIATE_TEST_SUITE_P(Screens, PreviewSizeTest,
                         ::testing::Values(PreviewSizeCase{{1920, 1080}, {1440, 810}},
                                           PreviewSizeCase{{1280, 1024}, {960, 768}},
                                           PreviewSizeCase{{1024, 768}, {800, 600}},
                                           PreviewSizeCase{{800, 600}, {800, 600}},
                                           PreviewSizeCase{{640, 480}, {640, 480}},
                                           PreviewSizeCase{{1000, 500}, {800, 500}}));

// The preview that a preview window shows.
wxPrintPreviewBase* PreviewOf(wxPreviewFrame* window)
{
    struct Access : wxPreviewFrame
    {
        static wxPrintPreviewBase* Of(wxPreviewFrame* frame)
        {
            return frame->*(&Access::m_printPreview);
        }
    };
    return Access::Of(window);
}

class PreviewTest : public FrameTest
{
protected:
    void TearDown() override
    {
        if (previewWindow) {
            previewWindow->Close(true);
            wxTheApp->ProcessIdle();
        }
        FrameTest::TearDown();
    }

    // Runs the Print preview command and finds the window it opened.
    void Preview()
    {
        wxCommandEvent command(wxEVT_MENU, wxID_PREVIEW);
        frame->OnPreview(command);
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* preview = dynamic_cast<wxPreviewFrame*>(window))
                previewWindow = preview;
        }
    }

    // Dark pixels that page `page` adds to the blank paper, as the preview
    // draws them on its canvas.
    int InkOnPage(int page)
    {
        wxPrintPreviewBase* preview = PreviewOf(previewWindow);
        EXPECT_TRUE(preview->RenderPage(page));
        wxPreviewCanvas* canvas = preview->GetCanvas();
        auto ink = [canvas](const std::function<bool(wxDC&)>& draw) {
            wxBitmap bitmap(canvas->GetClientSize());
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                EXPECT_TRUE(draw(dc));
            }
            const wxImage image = bitmap.ConvertToImage();
            int dark = 0;
            for (int y = 0; y < image.GetHeight(); ++y) {
                for (int x = 0; x < image.GetWidth(); ++x) {
                    if (image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 &&
                        image.GetBlue(x, y) < 128)
                        ++dark;
                }
            }
            return dark;
        };
        return ink([&](wxDC& dc) { return preview->PaintPage(canvas, dc); }) -
               ink([&](wxDC& dc) { return preview->DrawBlankPage(canvas, dc); });
    }

    wxPreviewFrame* previewWindow = nullptr;
};

TEST_F(PreviewTest, OpensAReadableWindowWithTheReportDrawn)
{
    TypeIntoCell(0, COLUMN_FROM, "3");
    TypeIntoCell(0, COLUMN_DESCRIPTION, "<b>front</b> & back");
    Preview();
    ASSERT_NE(nullptr, previewWindow);
    EXPECT_EQ("Lumidrop scenario Preview", Utf8(previewWindow->GetTitle()));

    const wxSize size = previewWindow->GetSize();
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_GE(size.x, std::min(800, screen.width));
    EXPECT_GE(size.y, std::min(600, screen.height));
    EXPECT_LE(size.x, screen.width);
    EXPECT_LE(size.y, screen.height);

    wxPrintPreviewBase* preview = PreviewOf(previewWindow);
    ASSERT_TRUE(preview->IsOk());
    EXPECT_EQ(1, preview->GetMinPage());
    EXPECT_EQ(1, preview->GetMaxPage());
    EXPECT_GT(InkOnPage(1), 200);
}

TEST_F(PreviewTest, TakesOverAValueBeingTypedAndLeavesARunGoing)
{
    wxGrid* grid = Grid();
    grid->SetGridCursor(0, COLUMN_DESCRIPTION);
    grid->EnableCellEditControl(true);
    ASSERT_TRUE(grid->IsCellEditControlEnabled());
    wxGridCellEditor* editor = grid->GetCellEditor(0, COLUMN_DESCRIPTION);
    auto* control = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(nullptr, control);
    control->SetValue("still typing");

    Preview();
    ASSERT_NE(nullptr, previewWindow);
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ("still typing", Utf8(frame->scenario.scenes[0].rows[0].Text(COLUMN_DESCRIPTION)));
}

TEST_F(PreviewTest, DoesNotEndARun)
{
    frame->player.activeScene = 0;
    frame->player.running = true;
    Preview();
    ASSERT_NE(nullptr, previewWindow);
    EXPECT_TRUE(frame->player.running);
}

} // namespace
