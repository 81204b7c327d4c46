#pragma once
// The test product's UI object; it builds no editor of its own yet.
#include "Common/QPlugIn/CKelvoyPlugInUI.h"

class CTestProductUI : public CKelvoyPlugInUI {};
