#pragma once

// The texts of a document model's parts, for comparing a whole column of facts or totals at once.

#include "documents/pdf_document.h"

#include <QList>
#include <QStringList>

namespace velmora::test {

inline QStringList pdfFactLabels(const QList<PdfFact> &facts)
{
    QStringList labels;
    for (const PdfFact &fact : facts)
        labels.append(fact.label);
    return labels;
}

inline QStringList pdfFactValues(const QList<PdfFact> &facts)
{
    QStringList values;
    for (const PdfFact &fact : facts)
        values.append(fact.value);
    return values;
}

inline QStringList pdfTotalLabels(const QList<PdfTotalLine> &lines)
{
    QStringList labels;
    for (const PdfTotalLine &line : lines)
        labels.append(line.label);
    return labels;
}

} // namespace velmora::test
