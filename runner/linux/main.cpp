#include "app/app_entry.h"

#include <QApplication>
#include <QWidget>

#include <memory>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> root(velmora_app_create_root_view());
    if (!root)
        return 1;
    root->show();
    return application.exec();
}
