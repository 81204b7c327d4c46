#pragma once
// Loads named bundle resources for the views of a canvas. The view adapter
// implements it over the bundle; tests over a folder.
#include "Common/QGfx/QGfxResource.h"

#include <cstdint>
#include <string>

class IQGfxCanvasResourceHandler
{
public:
    virtual ~IQGfxCanvasResourceHandler() = default;

    // The empty record when there is no such resource.
    virtual QGfxResource LoadResource(uint32_t i_type, const std::string& i_name) = 0;
    // Hands a record from LoadResource back; its data is freed.
    virtual void ReleaseResource(const QGfxResource& i_resource) = 0;
    // The file-system path of the named resource, empty when there is none.
    // The type is not used to find it.
    virtual std::string GetResourcePath(uint32_t i_type, const std::string& i_name) = 0;
};
