#include "app/AppIcon.h"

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
    // scalable icon, at the other sizes (64 is what a scale factor of 2 asks).
    Q_INIT_RESOURCE(icons);  // kept in a static library, so named here
    QIcon icon{QPixmap(kIcon)};
    for (const char* size : {"16", "48", "64", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(size)));
    return icon;
}
