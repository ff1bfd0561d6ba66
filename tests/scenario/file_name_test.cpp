// File names that are not valid in the locale's encoding are carried as
// their bytes.
#include "scenario/file_name.h"
#include "scenario/show.h"
#include "tests/scenario/ini_test_files.h"

#include <gtest/gtest.h>

// Writes a small show under names holding a lone 0xE9 byte, a UTF-8 letter and plain ASCII, turns
// each path into a wxString and back, and reads the show through that text. The bytes must return
// unchanged, since one altered byte would name a different file.
TEST(FileNameTest, NamesGoBackToTheirBytesAndNameTheirFile)
{
    TempDirectory directory;
    for (const std::string& name : {std::string("caf\xe9.cfg"), std::string("caf\xc3\xa9.cfg"),
                                    std::string("plain show.cfg")}) {
        SCOPED_TRACE(name);
        const std::string path = directory.File(name);
        WriteTextFile(path, "[Scene1]\nname=Bytes\n");
        const wxString text = FileNameFromBytes(path);
        EXPECT_EQ(path, FileNameBytes(text));

        Show show;
        Scenario loaded;
        EXPECT_TRUE(show.Read(text, loaded));
        ASSERT_EQ(1u, loaded.scenes.size());
        EXPECT_EQ("Bytes", loaded.scenes[0].name.utf8_string());
        EXPECT_NE(-1, show.monitor.KnownTime());
    }
}
