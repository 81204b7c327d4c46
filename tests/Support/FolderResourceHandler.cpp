/*
 * Serves files of one folder as heap-allocated resources. LoadResource and GetResourcePath both
 * resolve names through Find, so they accept the same names. A loaded buffer belongs to the caller
 * until ReleaseResource frees it, and m_outstanding counts the buffers between those two calls.
 */
#include "Support/FolderResourceHandler.h"

#include <fstream>
#include <system_error>
#include <utility>

FolderResourceHandler::FolderResourceHandler(std::filesystem::path i_folder) : m_folder(std::move(i_folder))
{
}

FolderResourceHandler::~FolderResourceHandler() = default;

std::filesystem::path FolderResourceHandler::Find(const std::string& i_name) const
{
    // One plain file name inside the folder; no separators, no "..".
    if (i_name.empty() || i_name.find('/') != std::string::npos || i_name == "." || i_name == "..")
        return {};
    const std::filesystem::path path = m_folder / i_name;
    // With an error code, a missing or unreadable path answers false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    return path;
}

QGfxResource FolderResourceHandler::LoadResource(uint32_t, const std::string& i_name)
{
    QGfxResource resource;
    const std::filesystem::path path = Find(i_name);
    if (path.empty())
        return resource;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The upper limit also keeps the size within the int32_t it is narrowed to below.
    if (error || size == 0 || size > c_maxBytes)
        return resource;
    std::ifstream in(path, std::ios::binary);
    auto* bytes = new char[size];
    if (!in.read(bytes, static_cast<std::streamsize>(size)))
    {
        delete[] bytes;
        return resource;
    }
    // Ownership passes only after a complete read, so the failure paths above leave nothing to
    // release.
    resource.owner = bytes;
    resource.data = bytes;
    resource.size = static_cast<int32_t>(size);
    resource.name = i_name;
    resource.fromFile = true;
    ++m_outstanding;
    return resource;
}

void FolderResourceHandler::ReleaseResource(const QGfxResource& i_resource)
{
    if (i_resource.owner == nullptr)
        return;
    // Freed as char[] to match the allocation; the caller's record keeps its pointer, so release
    // it once.
    delete[] static_cast<char*>(i_resource.owner);
    --m_outstanding;
}

std::string FolderResourceHandler::GetResourcePath(uint32_t, const std::string& i_name)
{
    return Find(i_name).string();
}
