/*
 * Builds a table of OpenGL function pointers from macro lists, one list per group of entry points.
 * SGLFunctions expands the lists into members that carry the functions' own names, so driver code
 * calls them as gl.glBindFramebufferEXT(...). The pointers start as null and Load is the step that
 * fills them, so it must run with a current context before the table is used. A pointer whose
 * extension is absent stays null, and callers have to test it, or a driver query such as
 * HasFramebufferObjects, before calling.
 */
#pragma once
// The OpenGL driver's extension entry points, resolved through wglGetProcAddress once its
// context is current: each group only when the extension string names its extension (a GLX
// system answers an address for any name, so the string decides).
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/wgl/Wgl.h"

namespace Engine::Graphics {

// X(type, name) for each entry point of a group.
#define ORV_GL_ALWAYS(X)                                                                                      \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                                                        \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB)                                            \
    X(PFNGLSECONDARYCOLORPOINTEREXTPROC, glSecondaryColorPointerEXT)

// CHardwareTexture_OGL tests the first of these before a DXT upload and throws when it is null.
// The second replaces part of an already compressed image.
#define ORV_GL_TEXTURE_COMPRESSION(X)                                                                         \
    X(PFNGLCOMPRESSEDTEXIMAGE2DARBPROC, glCompressedTexImage2DARB)                                          \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC, glCompressedTexSubImage2DARB)

// CRenderTarget_OGL uses the generate, bind, attach and delete calls to draw straight into a
// texture. Without this group it draws into the back buffer and copies from there.
#define ORV_GL_FRAMEBUFFER_OBJECT(X)                                                                          \
    X(PFNGLISRENDERBUFFEREXTPROC, glIsRenderbufferEXT)                                                      \
    X(PFNGLBINDRENDERBUFFEREXTPROC, glBindRenderbufferEXT)                                                  \
    X(PFNGLDELETERENDERBUFFERSEXTPROC, glDeleteRenderbuffersEXT)                                            \
    X(PFNGLGENRENDERBUFFERSEXTPROC, glGenRenderbuffersEXT)                                                  \
    X(PFNGLRENDERBUFFERSTORAGEEXTPROC, glRenderbufferStorageEXT)                                            \
    X(PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, glGetRenderbufferParameterivEXT)                              \
    X(PFNGLISFRAMEBUFFEREXTPROC, glIsFramebufferEXT)                                                        \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT)                                                    \
    X(PFNGLDELETEFRAMEBUFFERSEXTPROC, glDeleteFramebuffersEXT)                                              \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT)                                                    \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT)                                      \
    X(PFNGLFRAMEBUFFERTEXTURE1DEXTPROC, glFramebufferTexture1DEXT)                                          \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT)                                          \
    X(PFNGLFRAMEBUFFERTEXTURE3DEXTPROC, glFramebufferTexture3DEXT)                                          \
    X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, glFramebufferRenderbufferEXT)                                    \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC, glGetFramebufferAttachmentParameterivEXT)

// Takes the lowest and highest index used along with the usual draw arguments, so OpenGL knows the
// vertex range in advance. A list of one entry still lets the field macro treat it like the other
// groups.
#define ORV_GL_DRAW_RANGE_ELEMENTS(X) X(PFNGLDRAWRANGEELEMENTSEXTPROC, glDrawRangeElementsEXT)

// These calls belong to the shader object interface, which compiles and links GLSL source, and not
// to the assembly programs of ARB_fragment_program. CPixelShader_OGL and CVertexShader_OGL do not
// depend on them, as their constructors throw.
#define ORV_GL_FRAGMENT_PROGRAM(X)                                                                            \
    X(PFNGLCREATEPROGRAMOBJECTARBPROC, glCreateProgramObjectARB)                                            \
    X(PFNGLLINKPROGRAMARBPROC, glLinkProgramARB)                                                            \
    X(PFNGLATTACHOBJECTARBPROC, glAttachObjectARB)                                                          \
    X(PFNGLUSEPROGRAMOBJECTARBPROC, glUseProgramObjectARB)                                                  \
    X(PFNGLSHADERSOURCEARBPROC, glShaderSourceARB)                                                          \
    X(PFNGLCOMPILESHADERARBPROC, glCompileShaderARB)                                                        \
    X(PFNGLCREATESHADEROBJECTARBPROC, glCreateShaderObjectARB)                                              \
    X(PFNGLDETACHOBJECTARBPROC, glDetachObjectARB)                                                          \
    X(PFNGLDELETEOBJECTARBPROC, glDeleteObjectARB)                                                          \
    X(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB)                                          \
    X(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB)

// CVertexBuffer_OGL and CIndexBuffer_OGL keep their data in plain memory blocks, so they work even
// when these pointers are null.
#define ORV_GL_VERTEX_BUFFER_OBJECT(X)                                                                        \
    X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB)                                                              \
    X(PFNGLBINDBUFFERARBPROC, glBindBufferARB)                                                              \
    X(PFNGLBUFFERDATAARBPROC, glBufferDataARB)                                                              \
    X(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB)                                                        \
    X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB)                                                        \
    X(PFNGLMAPBUFFERARBPROC, glMapBufferARB)                                                                \
    X(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB)

// Holds plain addresses and owns nothing. Under WGL an address is tied to the context it was
// obtained in, so the table should not be assumed valid for a different one.
struct SGLFunctions
{
// Turns X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB) into a member glGenBuffersARB of that type, set
// to nullptr. The semicolon is part of the macro, which is why the list lines below have none.
#define ORV_GL_FIELD(type, name) type name = nullptr;
    // A new group needs its own line here, or its names do not become members.
    ORV_GL_ALWAYS(ORV_GL_FIELD)
    ORV_GL_TEXTURE_COMPRESSION(ORV_GL_FIELD)
    ORV_GL_FRAMEBUFFER_OBJECT(ORV_GL_FIELD)
    ORV_GL_DRAW_RANGE_ELEMENTS(ORV_GL_FIELD)
    ORV_GL_FRAGMENT_PROGRAM(ORV_GL_FIELD)
    ORV_GL_VERTEX_BUFFER_OBJECT(ORV_GL_FIELD)
#undef ORV_GL_FIELD

    // The WGL extensions: the display colour tables stay null (the layer has none).
    Platform::Wgl::PROC wglCreateDisplayColorTableExt = nullptr;
    // PROC is a generic function type, so a call through one of these four would first need a cast
    // to the real signature.
    Platform::Wgl::PROC wglLoadDisplayColorTableExt = nullptr;
    Platform::Wgl::PROC wglBindDisplayColorTableExt = nullptr;
    Platform::Wgl::PROC wglDestroyDisplayColorTableExt = nullptr;
    // An interval of 0 swaps without waiting for the vertical blank, and 1 waits for one blank per
    // swap.
    Platform::Wgl::PFNWGLSWAPINTERVALEXTPROC wglSwapIntervalEXT = nullptr;
    Platform::Wgl::PFNWGLGETSWAPINTERVALEXTPROC wglGetSwapIntervalEXT = nullptr;

    // Resolves the entry points of every group that the extension string allows.
    void Load(const char* extensions);
};

} // namespace Engine::Graphics
