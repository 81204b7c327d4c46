#pragma once
// A canvas resource handler over the files of one folder: a resource is the
// whole file of that name. Names that would leave the folder find nothing.
#include "Common/QGfx/IQGfxCanvasResourceHandler.h"

#include <cstdint>
#include <filesystem>
#include <string>

class FolderResourceHandler : public IQGfxCanvasResourceHandler
{
public:
    // The largest file handed out, as the bundle's own loader.
    static constexpr std::uintmax_t c_maxBytes = 9999999;

    explicit FolderResourceHandler(std::filesystem::path i_folder);
    ~FolderResourceHandler() override;

    QGfxResource LoadResource(uint32_t i_type, const std::string& i_name) override;
    void ReleaseResource(const QGfxResource& i_resource) override;
    std::string GetResourcePath(uint32_t i_type, const std::string& i_name) override;

    // Loaded records not yet released.
    int Outstanding() const { return m_outstanding; }

private:
    std::filesystem::path Find(const std::string& i_name) const;

    std::filesystem::path m_folder;
    int m_outstanding = 0;
};
