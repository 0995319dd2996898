/*
 * Words a problem by default with the columns of the panel's own header.
 */
#include "app/ImportPanel.h"

#include "app/ImportProblems.h"

QString ImportPanel::problemText(const csv::ContentError& problem) const
{
    return importproblems::text(problem, header());
}
