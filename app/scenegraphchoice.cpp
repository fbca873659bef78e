/*
 * Tries OpenGL on an offscreen surface and switches Qt Quick to software rendering when that
 * fails. choose() has to run before the first Qt Quick window is made, as in main(), because the
 * backend cannot be changed afterwards. The probe is a parameter, so the decision can run without
 * a real OpenGL trial.
 */
#include "scenegraphchoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

bool SceneGraphChoice::openGLWorks()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setAlphaBufferSize(8);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    // Uses the format the context really got, which may differ from the one requested.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    context.doneCurrent();
    return true;
}

QString SceneGraphChoice::choose(Probe probe)
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
        || !qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE"))
        return QString();
    if (probe())
        return QString();
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    qWarning("No OpenGL context could be made: the views use Qt Quick's software scene graph");
    return QQuickWindow::sceneGraphBackend();
}
