// Renders the program icon SVG to square PNGs in a hicolor icon theme tree:
// <theme folder>/<N>x<N>/apps/<name>.png for each size N.
// Usage: icon_render <svg> <theme folder> <size>...

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

bool Render(QSvgRenderer& svg, int size, const QString& path) {
    // The image is painted in premultiplied form and filled transparent, so anything the SVG does
    // not cover stays clear.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    svg.render(&painter, QRectF(0, 0, size, size));
    // Painting is ended before the image is written, so all drawing is complete in the saved file.
    painter.end();
    QImageWriter writer(path, "png");
    // The image is converted to straight ARGB for the PNG writer, and any failure is reported
    // together with the path.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is chosen only when no platform is set, so the tool runs without a display while a
    // caller's own choice stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // args[0] is the program, args[1] the SVG and args[2] the theme folder, so fewer than four
    // means no size was given.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: icon_render <svg> <theme folder> <size>...\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid() || svg.defaultSize().isEmpty()) {
        std::fprintf(stderr, "%s: not a usable SVG\n", qPrintable(args[1]));
        return 1;
    }
    // "app.icon.svg" gives "app.icon.png", because only the last suffix is dropped.
    const QString name = QFileInfo(args[1]).completeBaseName() + QStringLiteral(".png");
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        // Text such as "48px" fails the conversion; sizes must lie in 1..4096, and exit code 2
        // marks bad arguments as opposed to failures.
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "icon_render: '%s' is not a size\n", qPrintable(args[i]));
            return 2;
        }
        // For size 48 this gives "<theme folder>/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        // The first failure ends the run, and PNGs already written for earlier sizes stay.
        if (!QDir().mkpath(folder) || !Render(svg, size, folder + QLatin1Char('/') + name))
            return 1;
    }
    return 0;
}
