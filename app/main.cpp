#include "app/lumidrop_app.h"

wxIMPLEMENT_APP(LumidropApp);
