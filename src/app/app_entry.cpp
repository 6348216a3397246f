#include "app/app_entry.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QWidget *velmora_app_create_root_view()
{
    auto *root = new QWidget();
    root->setWindowTitle(QStringLiteral("Velmora Events"));
    auto *layout = new QVBoxLayout(root);
    auto *label = new QLabel(QStringLiteral("Velmora Events"), root);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    root->resize(1280, 800);
    return root;
}
