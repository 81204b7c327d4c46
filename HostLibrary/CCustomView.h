#pragma once
// A view that draws itself and takes the clicks on its area. From its layout
// string it takes the view identifier (first group) and, when there is a
// second group, the control identifier; a string without a first group
// that starts with a code is refused.
#include "HostLibrary/CPlugInView.h"

class CCustomView : public CPlugInView {
public:
    CCustomView() = default;
    ~CCustomView() override = default;

    bool TakesClicks() const override { return true; }
    bool InitFromItemParse(const CItemParse& i_parse, std::string& o_why) override;
};
