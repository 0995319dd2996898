#include "app/AppIcon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace {

// The program's own icon, 32 x 32 in 16 colours (ten used): a green ledger
// with ruled pages and a gold coin.
const char* const kIcon[] = {"32 32 10 1",
                             ". c None",
                             "g c #1E6B3A",
                             "G c #3FA266",
                             "k c #0B2A16",
                             "w c #FFFFFF",
                             "s c #C8C8C8",
                             "b c #4A78C8",
                             "r c #C83C3C",
                             "o c #8A5A00",
                             "y c #F2C230",
                             "................................",
                             "................................",
                             "...kkkkkkkkkkkkkkkkkkkkkk.......",
                             "...kgGggggggggggggggggggk.......",
                             "...kgGgwwwwwwwwwwwwwwwsgk.......",
                             "...kgGgwwwwwrwwwwwwwwwsgk.......",
                             "...kgGgwwwwwrwwwwwwwwwsgk.......",
                             "...kgGgwwbbbrbbbbbbbbwsgk.......",
                             "...kgGgwwwwwrwwwwwwwwwsgk.......",
                             "...kgGgwwwwwrwwwwwwwwwsgk.......",
                             "...kgGgwwbbbrbbbbbbbbwsgk.......",
                             "...kgGgwwwwwrwwwwwwwwwsgk.......",
                             "...kgGgwwwwwrwwwwwwwwwsgk.......",
                             "...kgGgwwbbbrbbbbbbbbwsgk.......",
                             "...kgGgwwwwwrwwwwwwwwwsgk.......",
                             "...kgGgwwwwwrwwwwwwwwwsgk.......",
                             "...kgGgwwbbbrbbbbbbbbwsgo.......",
                             "...kgGgwwwwwrwwwwwwwwooooooo....",
                             "...kgGgwwwwwrwwwwwwwooyyyyyoo...",
                             "...kgGgwwbbbrbbbbbboyyyyyyyyyo..",
                             "...kgGgwwwwwrwwwwwooyyoyyyoyyoo.",
                             "...kgGgwwwwwrwwwwwoyyyyoyoyyyyo.",
                             "...kgGgwwbbbrbbbbboyyyyyoyyyyyo.",
                             "...kgGgwwwwwrwwwwooyyyoooooyyyoo",
                             "...kgGgwwwwwrwwwwwoyyyyyoyyyyyo.",
                             "...kgGgwwwwwrwwwwwoyyyoooooyyyo.",
                             "...kgGgsssssssssssooyyyyoyyyyoo.",
                             "...kgGgggggggggggggoyyyyyyyyyo..",
                             "...kkkkkkkkkkkkkkkkkooyyyyyoo...",
                             ".....................ooooooo....",
                             "........................o.......",
                             "................................"};

}  // namespace

QIcon appIcon()
{
    // The 16-colour drawing at 32 x 32; the same drawing, rendered from the
    // scalable icon, at the sizes a window's frame and its task bar entry
    // take at a scale factor of 1 and 2 (64). Larger ones, as a task
    // switcher shows, come from the desktop entry's installed icons: each
    // added here is decoded at the start (256 x 256 takes longer than all
    // the others) and sent to the X server with the window.
    // Made once: the application's icon and the window's are the same. The
    // PNGs read as PNGs: a reader left to find their format asks every image
    // plugin installed, and so loads them all (and libjpeg with one).
    static const QIcon icon = [] {
        Q_INIT_RESOURCE(icons);  // kept in a static library, so named here
        QIcon made{QPixmap(kIcon)};
        for (const char* size : {"16", "48", "64"}) {
            QImageReader png(QStringLiteral(":/icons/%1.png").arg(QLatin1String(size)), "png");
            png.setAutoDetectImageFormat(false);
            made.addPixmap(QPixmap::fromImage(png.read()));
        }
        return made;
    }();
    return icon;
}
