#include "app/lumidrop_app.h"

wxIMPLEMENT_APP_NO_MAIN(LumidropApp);

int main(int argc, char** argv)
{
    // The toolkit turns the arguments into text in the locale's encoding
    // and loses a file name that is not valid in it: the bytes are kept
    // before it does.
    KeepCommandLineBytes(argc, argv);
    return wxEntry(argc, argv);
}
