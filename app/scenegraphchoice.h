#pragma once

#include <QString>

// Qt Quick aborts the program when it cannot have an OpenGL context for a view
// it shows: before any view is made, the scene graph falls back to software
// where OpenGL does not work.
namespace SceneGraphChoice {

// Whether an OpenGL context can be created and made current.
using Probe = bool (*)();

// Tries it once, with the buffers Qt Quick asks for.
bool openGLWorks();

// Leaves the choice to Qt when the user named a scene graph
// (QT_QUICK_BACKEND, QMLSCENE_DEVICE) or the probe finds OpenGL working;
// otherwise chooses the software scene graph and says so in the output.
// Returns the backend it chose, empty when it left the choice to Qt.
QString choose(Probe probe = &openGLWorks);

} // namespace SceneGraphChoice
