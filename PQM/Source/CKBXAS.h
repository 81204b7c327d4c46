#pragma once
// The drum tool's process adapter: builds one instance's window object,
// algorithm and plug-in object around their shared context, and hands them
// to the framework's AudioSuite adapter, which owns them. Only ever built as
// the base of the tool's process.
#include <memory>

#include "Common/QPlugIn/Digidesign/CQProcessAdapterAS.h"
#include "PQM/Source/SKbxContext.h"

struct SKbxParts;

class CKBXAS : public CQProcessAdapterAS {
public:
    SKbxContext& Context() const { return *m_context; }

protected:
    CKBXAS();
    ~CKBXAS() override;

private:
    explicit CKBXAS(SKbxParts&& i_parts);

    std::shared_ptr<SKbxContext> m_context;
};
