#pragma once
// The cursor functions the bundle exports to its host, and uses itself.
#include "HostABI/DesktopServices.h"
#include "HostABI/Export.h"

// A copy of the image (tight rows) in one malloc'd block; the caller frees it.
ZOVUD_EXPORT ZvImage* CreateNSImageFromCGImage(const ZvImage* i_image);
// A cursor of the image with its hot spot; the caller releases it.
ZOVUD_EXPORT ZvCursor* CreateCocoaCursor(const ZvImage* i_image, float i_hotX, float i_hotY);
ZOVUD_EXPORT void ReleaseCocoaCursor(ZvCursor* i_cursor);
ZOVUD_EXPORT void SetCocoaCursor(ZvCursor* i_cursor);
ZOVUD_EXPORT void HideCocoaCursor();
ZOVUD_EXPORT void ShowCocoaCursor();
