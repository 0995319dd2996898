#pragma once

#include <QString>

// The kind of Microsoft Access database a file is, by its header: Jet files
// (Access 97 to 2003) start with 00 01 00 00 "Standard Jet DB", ACE files
// (Access 2007 and later) with 00 01 00 00 "Standard ACE DB". Empty when the
// file is neither or can't be read. SQLite would only call such a file "not a
// database"; this says what it is.
QString foreignDatabaseKind(const QString& path);
