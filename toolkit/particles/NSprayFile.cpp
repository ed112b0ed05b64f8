/*
 * Serves the particle library's file calls from a KResource, turning its status codes into the
 * library's numbers. A failed open drops the resource, and that null pointer is what each later
 * call checks.
 */
#include "toolkit/particles/NSprayFile.h"

#include "engine/files/KResource.h"

NSprayFile::NSprayFile(const std::string& path) : resource(std::make_unique<KResource>())
{
    if (resource->open(path.c_str(), K_RES_READ) != K_RES_OK)
        resource.reset();
}

NSprayFile::~NSprayFile() = default;

int32_t NSprayFile::Read(void* buffer, int32_t size)
{
    if (!resource || size < 0 || (size > 0 && !buffer))
        return -1;
    // The resource answers with a status, not a byte count, so success reports the full requested
    // size.
    return resource->read(buffer, static_cast<uint32_t>(size)) == K_RES_OK ? size : -1;
}

int32_t NSprayFile::Write(const void*, int32_t)
{
    return -1;
}

int32_t NSprayFile::Seek(int32_t offset, int32_t origin)
{
    if (!resource)
        return -1;
    // Origin 1 is the current position and 2 the end; other values seek from the start.
    const int32_t mode = origin == 1 ? K_RES_SEEK_CUR : origin == 2 ? K_RES_SEEK_END : K_RES_SEEK_SET;
    return resource->seek(mode, offset) == K_RES_OK ? 0 : -1;
}

int32_t NSprayFile::Tell()
{
    int32_t position = 0;
    if (!resource || resource->tell(position) != K_RES_OK)
        return 0;
    return position;
}
