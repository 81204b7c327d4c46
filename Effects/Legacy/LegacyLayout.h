#pragma once
// Helpers that build filmstrip views and push buttons from their argument
// text, e.g. "('NoID')('lstn')(913 1)": the kind is put in front and the
// view made with the library's layout parser.
#include <cstdint>
#include <string>

class CPlugInView;
class CZLibView;
class CPushButton;

// "!ZView[" + arguments + "]"; the new view when it is a filmstrip view,
// else null.
CZLibView* CreateZViewFromLayout(CPlugInView* io_parent, const std::string& i_arguments, int16_t i_left,
                                 int16_t i_top, int16_t i_width, int16_t i_height, bool i_enabled);
// "!CPushButton[" + arguments + "]", always enabled; the new view when it
// is a push button, else null.
CPushButton* CreatePushButtonFromLayout(CPlugInView* io_parent, const std::string& i_arguments, int16_t i_left,
                                        int16_t i_top, int16_t i_width, int16_t i_height);
