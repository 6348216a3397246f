#pragma once

#include <QWidget>

namespace velmora {

class AppImageLoader;

// A person's circle: `size` across, filled with brandSoft, showing the photo when `photoUrl` is
// given and has arrived (covering the circle), and otherwise the initials of `name` in brandDark
// (label medium, weight 600, 0.36 × size, scaled down to fit). While the photo loads only the
// fill shows; a photo that fails gives way to the initials. Decorative: hidden from assistive
// technology (the name is always written next to it).
class AppAvatar : public QWidget {
    Q_OBJECT
public:
    explicit AppAvatar(const QString &name, const QString &photoUrl = {}, int size = 40, QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const QString &photoUrl() const { return m_photoUrl; }
    void setPhotoUrl(const QString &url);
    int avatarSize() const { return m_size; }
    void setAvatarSize(int size);

    // The initials of a name: the first character (as a reader sees it: a letter with its marks,
    // an emoji sequence) of each of the first two words, upper-cased. Words are split at runs of
    // white space after trimming; an empty name has none.
    static QString initialsOf(const QString &name);

    // What the circle shows now.
    enum class Shows { fill, initials, photo };
    Shows shows() const;
    QString initials() const { return initialsOf(m_name); }
    AppImageLoader *loader() const { return m_loader; }

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void requestPhoto();

    QString m_name;
    QString m_photoUrl;
    int m_size;
    AppImageLoader *m_loader;
};

} // namespace velmora
