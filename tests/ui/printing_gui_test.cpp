// The report previewed as the user sees it: the preview window, its size and
// a page with the report drawn on it; and the report printed through GTK as
// a user prints it to a PDF file, read back with poppler's tools: its texts,
// its colours and its pages.
#include "support/frame_fixture.h"
#include "support/print_to_file.h"

#include "scenario/ini_test_files.h"
#include "ui/report_printing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/print.h>

namespace {

// One row of the size table: a screen and the window size ReportPrinting::PreviewSize must answer
// for it.
struct PreviewSizeCase
{
    wxSize screen;
    wxSize expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PreviewSizeCase. With it a failing case is listed by its screen, such as 1920x1080, instead of
// as raw bytes.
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

// The expected sizes are three quarters of the screen, raised to 800x600 and then cut to the
// screen. 1920x1080 gives 1440x810 directly. 1024x768 gives 768x576, which is raised to 800x600.
// 1000x500 gives 750x375, is raised to 800x600 and loses height to the screen: 800x500. The cut
// has to come last, or a small screen would get a window larger than itself.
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
    // m_printPreview is protected in wxPreviewFrame, so only a derived class may name it. No
    // Access object is ever made; the struct just lends its access rights.
    struct Access : wxPreviewFrame
    {
        static wxPrintPreviewBase* Of(wxPreviewFrame* frame)
        {
            // The member is declared in the base class, so &Access::m_printPreview has the type of
            // a pointer to a member of wxPreviewFrame. It therefore applies to a plain
            // wxPreviewFrame, and the frame needs no cast to Access.
            return frame->*(&Access::m_printPreview);
        }
    };
    return Access::Of(window);
}

class PreviewTest : public FrameTest
{
protected:
    // The preview window goes before the main window. Close(true) does not let the window veto,
    // but wxWidgets deletes a top-level window only in idle time, hence the ProcessIdle before the
    // base class tears down the rest.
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
        // The handler is called directly with the event the menu would send, so no event loop has
        // to run.
        wxCommandEvent command(wxEVT_MENU, wxID_PREVIEW);
        frame->OnPreview(command);
        // OnPreview hands back no window, so the list of top-level windows is searched by type.
        // When no preview opened, previewWindow stays null, which is why the tests assert it
        // before using it.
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
        // This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(preview->RenderPage(page));
        wxPreviewCanvas* canvas = preview->GetCanvas();
        // Draws with `draw` into a bitmap of the canvas's size and counts the dark pixels, so both
        // drawings are measured in the same way and over the same area.
        auto ink = [canvas](const std::function<bool(wxDC&)>& draw) {
            wxBitmap bitmap(canvas->GetClientSize());
            {
                // The inner block ends the memory DC before the bitmap is converted: a bitmap
                // should not be read while it is still selected into a DC.
                wxMemoryDC dc(bitmap);
                // A new bitmap has undefined contents; without the white fill, leftover pixels
                // could count as ink.
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                EXPECT_TRUE(draw(dc));
            }
            const wxImage image = bitmap.ConvertToImage();
            int dark = 0;
            for (int y = 0; y < image.GetHeight(); ++y) {
                for (int x = 0; x < image.GetWidth(); ++x) {
                    // All three channels must be below 128, so black text counts, while a swatch
                    // such as 255, 40, 40 or a light stripe does not.
                    if (image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 &&
                        image.GetBlue(x, y) < 128)
                        ++dark;
                }
            }
            return dark;
        };
        // What DrawBlankPage draws is in both pictures, so dark pixels of the paper's frame cancel
        // out and the report's own remain.
        return ink([&](wxDC& dc) { return preview->PaintPage(canvas, dc); }) -
               ink([&](wxDC& dc) { return preview->DrawBlankPage(canvas, dc); });
    }

    wxPreviewFrame* previewWindow = nullptr;
};

TEST_F(PreviewTest, OpensAReadableWindowWithTheReportDrawn)
{
    TypeIntoCell(0, COLUMN_FROM, "3");
    // The description carries tags and an ampersand, so text that looks like markup goes through
    // the drawing too.
    TypeIntoCell(0, COLUMN_DESCRIPTION, "<b>front</b> & back");
    Preview();
    ASSERT_NE(nullptr, previewWindow);
    EXPECT_EQ("Lumidrop scenario Preview", Utf8(previewWindow->GetTitle()));

    const wxSize size = previewWindow->GetSize();
    // The lower limits are capped by the usable screen area. On a 640x480 area the window must be
    // exactly 640x480, while on a large one 800x600 is the least.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_GE(size.x, std::min(800, screen.width));
    EXPECT_GE(size.y, std::min(600, screen.height));
    EXPECT_LE(size.x, screen.width);
    EXPECT_LE(size.y, screen.height);

    wxPrintPreviewBase* preview = PreviewOf(previewWindow);
    ASSERT_TRUE(preview->IsOk());
    EXPECT_EQ(1, preview->GetMinPage());
    EXPECT_EQ(1, preview->GetMaxPage());
    // An empty page would give a difference near 0, so the threshold tells a drawn report from
    // blank paper without depending on fonts.
    EXPECT_GT(InkOnPage(1), 200);
}

TEST_F(PreviewTest, TakesOverAValueBeingTypedAndLeavesARunGoing)
{
    wxGrid* grid = Grid();
    grid->SetGridCursor(0, COLUMN_DESCRIPTION);
    grid->EnableCellEditControl(true);
    ASSERT_TRUE(grid->IsCellEditControlEnabled());
    // GetCellEditor adds a reference that the caller has to release. The control stays usable
    // after DecRef because the grid still holds the editor while the cell is being edited.
    wxGridCellEditor* editor = grid->GetCellEditor(0, COLUMN_DESCRIPTION);
    auto* control = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(nullptr, control);
    // This changes only the editor's control. The text reaches the show when the edit is ended,
    // which the preview command has to do before it builds the report.
    control->SetValue("still typing");

    Preview();
    ASSERT_NE(nullptr, previewWindow);
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ("still typing",
              Utf8(frame->Session().Show().scenario.scenes[0].rows[0].Text(COLUMN_DESCRIPTION)));
}

TEST_F(PreviewTest, DoesNotEndARun)
{
    RunOnALine();
    Preview();
    ASSERT_NE(nullptr, previewWindow);
    EXPECT_TRUE(frame->Session().State().running);
}

// How long the toolkit may take to write the PDF before the test gives up.
const int PDF_TIMEOUT_SECONDS = 60;

// Striped rows (the odd grid rows), a white row, three coloured swatches,
// two scenes.
const char* const SHOW =
    "[Scene1]\nname=Opening\nfade=10\nhold=2.5\nto-column=1\n"
    "range1=1:4; 180; 2; red front wash\n"
    "range2=5:5; 215; 3; white spot\n"
    "range3=6:8; 30; 4; green back\n"
    "range4=9:9; 5; 5; blue side\n"
    "\n[Scene2]\nname=Finale\nfade=0\nhold=1.0\nto-column=1\n"
    "range1=10:12; 215; 6; white finale\n"
    "range2=13:13; 180; 7; red curtain\n";

// A picture as packed RGB, three bytes to a pixel, with rows from the top and no padding between
// them. An Image with width 0 stands for a failed read.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // The caller keeps x and y inside the picture. With a width of 300, pixel (2, 1) starts at
    // byte 3 * (300 + 2) = 906. The cast makes the product a size_t before it can overflow an int.
    const unsigned char* At(int x, int y) const { return &rgb[3 * (size_t(y) * width + x)]; }
};

// Standard output of a command; the test's paths need no quoting.
std::string Output(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return text;
    }
    char buffer[4096];
    size_t count;
    // fread returns 0 at the end of the output. Appending by count keeps bytes that are zero,
    // which a string append would stop at.
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, count);
    // pclose waits for the command and returns its status, so a tool that is missing or fails is
    // reported here with its command line.
    EXPECT_EQ(0, pclose(pipe)) << command;
    return text;
}

// The line ends are dropped, and a final newline adds no empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The words of a line; the Colour cell's no-break space is no word.
std::vector<std::string> Words(std::string line)
{
    // In UTF-8 the no-break space is the two bytes C2 A0, which stream extraction does not treat
    // as a space. Each one becomes a plain space, so the loop ends when none is left.
    for (std::string::size_type at; (at = line.find("\xc2\xa0")) != std::string::npos;)
        line.replace(at, 2, " ");
    std::vector<std::string> words;
    // Extraction skips runs of whitespace, so column padding and the form feeds pdftotext puts
    // between pages do not count as words.
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Page 1 as poppler draws it at a low resolution.
Image FirstPage(const std::string& pdf, const std::string& prefix)
{
    // With -singlefile the tool writes exactly prefix.ppm, without a page number in the name. At
    // 40 dots to the inch a page 8.5 inches wide becomes 340 pixels.
    Output("pdftoppm -r 40 -f 1 -l 1 -singlefile " + pdf + " " + prefix);
    Image image;
    std::ifstream in(prefix + ".ppm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> image.width >> image.height >> maximum;
    // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace in
    // general could swallow pixel bytes that happen to have such values.
    in.get();
    // A maximum of 255 means one byte per channel, which the buffer size below relies on. A
    // missing file fails here too, because the magic stays empty.
    if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) {
        ADD_FAILURE() << "pdftoppm made no picture of " << pdf;
        return Image();
    }
    image.rgb.resize(size_t(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
    return image;
}

// The tolerance of 12 absorbs small rounding of colours, yet keeps white and the stripes apart:
// 0xf0 is 240 and accepts 228 to 252, while white accepts 243 and up, so neither pure colour
// passes for the other.
bool Near(const unsigned char* pixel, int red, int green, int blue)
{
    return std::abs(pixel[0] - red) <= 12 && std::abs(pixel[1] - green) <= 12 &&
           std::abs(pixel[2] - blue) <= 12;
}

int CountPixels(const Image& image, int red, int green, int blue)
{
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            count += Near(image.At(x, y), red, green, blue) ? 1 : 0;
    }
    return count;
}

class PrintedReportTest : public PreviewTest
{
protected:
    void Load(const std::string& show)
    {
        WriteTextFile(directory.File("show.cfg"), show);
        // LoadScenario is called without a path here, so the show must be given its file first.
        frame->Session().Show().SetFile(wxString::FromUTF8(directory.File("show.cfg")));
        ASSERT_TRUE(frame->LoadScenario());
    }

    void PrintCommand()
    {
        wxCommandEvent command(wxEVT_MENU, wxID_PRINT);
        frame->OnPrint(command);
    }

    // Runs `print`, whose print dialog is answered with "Print to File", and
    // waits for the PDF; whether the dialog offered all pages.
    bool PrintToPdf(const std::function<void()>& print)
    {
        // A file left by an earlier print must go, or the second route of a test could pass on the
        // first one's PDF.
        std::remove(pdf.c_str());
        // The helper has to exist before print() runs, because the dialog it answers opens during
        // that call.
        PrintToFile printer(pdf);
        print();
        EXPECT_TRUE(printer.PrintPressed());
        EXPECT_TRUE(printer.WaitForPdf(PDF_TIMEOUT_SECONDS)) << "no PDF was printed";
        return printer.OfferedAllPages();
    }

    // Members are initialised in the order they are declared, so the directory must stand before
    // `pdf`, whose path is made from it.
    TempDirectory directory;
    const std::string pdf = directory.File("report.pdf");
};

TEST_F(PrintedReportTest, EveryRowIsPrintedAsTextOnWhitePaperWithItsColour)
{
    Load(SHOW);
    EXPECT_TRUE(PrintToPdf([this] { PrintCommand(); }));

    // -layout keeps the cells of a table row on one text line, which the comparison below needs,
    // and the final "-" sends the text to standard output.
    const std::vector<std::string> lines = Lines(Output("pdftotext -layout " + pdf + " -"));
    int rows = 0;
    for (const Scene& scene : frame->Session().Show().scenario.scenes) {
        for (const SceneRow& row : scene.rows) {
            if (row.IsEmpty())
                continue;
            ++rows;
            std::vector<std::string> expected;
            // The words are gathered in the order the columns are expected across the page. A
            // description such as "red front wash" adds three words, so the widths of the gaps
            // between cells do not matter.
            for (int column : {COLUMN_FROM, COLUMN_TO, COLUMN_BLINK, COLUMN_DESCRIPTION}) {
                for (const std::string& word : Words(Utf8(row.Text(column))))
                    expected.push_back(word);
            }
            SCOPED_TRACE(Utf8(row.Text(COLUMN_DESCRIPTION)));
            int found = 0;
            // The whole word list must match, so a line with extra or missing text is not counted.
            // Exactly one match also rules out a row printed twice.
            for (const std::string& line : lines)
                found += Words(line) == expected ? 1 : 0;
            EXPECT_EQ(1, found) << "a printed line holds exactly the row's texts";
        }
    }
    // Four rows in Opening and two in Finale. Without this count the loops above would pass on a
    // show that loaded empty.
    EXPECT_EQ(6, rows);

    const Image page = FirstPage(pdf, directory.File("page"));
    // Stops the test when no picture was made, before any pixel is indexed.
    ASSERT_GT(page.width, 0);
    const int all = page.width * page.height;
    EXPECT_GT(CountPixels(page, 255, 255, 255), all * 8 / 10) << "the paper stays white";
    // Below the short report the page is blank.
    for (int x = 0; x < page.width; x += page.width / 8) {
        // With a width of 340 the step is 42, so the samples lie at x 0, 42, 84 and on to 336, all
        // at three quarters of the height.
        EXPECT_TRUE(Near(page.At(x, page.height * 3 / 4), 255, 255, 255)) << "x " << x;
    }
    // Two rows have the red colour, 180, and one each has green and blue, so red must reach twice
    // their threshold.
    EXPECT_GT(CountPixels(page, 255, 40, 40), 40) << "the red swatches";
    EXPECT_GT(CountPixels(page, 40, 255, 40), 20) << "the green swatch";
    EXPECT_GT(CountPixels(page, 40, 40, 255), 20) << "the blue swatch";
    EXPECT_GT(CountPixels(page, 0xf0, 0xf0, 0xf0), 100) << "the striped rows";
}

TEST_F(PrintedReportTest, AReportOfSeveralPagesPrintsAllThePagesOfThePreview)
{
    std::string show = "[Scene1]\nname=Long\nto-column=1\n";
    for (int cue = 1; cue <= 150; ++cue) {
        // For cue 7 this adds "range7=7:7; 180; 1; cue 7", so each row has its own number and the
        // last one can be looked for in the PDF.
        show += "range" + std::to_string(cue) + "=" + std::to_string(cue) + ":" +
                std::to_string(cue) + "; 180; 1; cue " + std::to_string(cue) + "\n";
    }
    Load(show);
    Preview();
    ASSERT_NE(nullptr, previewWindow);
    wxPrintPreviewBase* preview = PreviewOf(previewWindow);
    // The preview counts its pages when it first draws one.
    ASSERT_TRUE(preview->RenderPage(1));
    const int pages = preview->GetMaxPage();
    // With more than two pages, a print of only the first or the current page cannot match the
    // count.
    EXPECT_GT(pages, 2);

    // Both routes run while the preview is open; the second prints through it, so the window has
    // to live until the loop ends.
    const struct
    {
        const char* name;
        std::function<void()> print;
    } routes[] = {
        {"the Print command", [this] { PrintCommand(); }},
        {"the preview's Print button", [preview] { preview->Print(true); }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        EXPECT_TRUE(PrintToPdf(route.print));

        const std::string info = Output("pdfinfo " + pdf);
        const std::string::size_type at = info.find("Pages:");
        ASSERT_NE(std::string::npos, at) << info;
        // "Pages:" is six characters long, and atoi skips the blanks in front of the number.
        EXPECT_EQ(pages, std::atoi(info.c_str() + at + 6));

        const std::string text = Output("pdftotext -layout " + pdf + " -");
        for (int page = 1; page <= pages; ++page) {
            const std::string header =
                "page " + std::to_string(page) + " of " + std::to_string(pages);
            EXPECT_NE(std::string::npos, text.find(header)) << header;
        }
        // The last row shows that the report was not cut off, even if all the page headers are
        // there.
        EXPECT_NE(std::string::npos, text.find("cue 150"));
    }
}

} // namespace
