#pragma once

#include "platform/data/Failure.h"

#include <QString>

struct pg_conn;

// Why a connection to a server failed, in plain words, with libpq's own
// words (without its "connection to server ... failed:" and the server's
// "FATAL:") as the detail.
Failure connectFailure(const pg_conn* conn, const QString& shownName);
