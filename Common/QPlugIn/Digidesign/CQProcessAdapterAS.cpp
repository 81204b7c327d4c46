#include "Common/QPlugIn/Digidesign/CQProcessAdapterAS.h"
