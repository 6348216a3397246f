#include "app/app_entry.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace velmora {
namespace {

// The root view until the application shell provides its own.
QWidget *createRootView()
{
    auto *root = new QWidget();
    auto *layout = new QVBoxLayout(root);
    auto *label = new QLabel(QStringLiteral("Velmora Events"), root);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return root;
}

} // namespace
} // namespace velmora

void velmora_app_main(velmora::engine::AppHost *host)
{
    host->runApp(velmora::createRootView());
}
