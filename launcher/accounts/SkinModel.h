#pragma once

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QString>

#include <expected>
#include <functional>

// One skin of a skin library: a PNG file with its texture in the one 64×64 ARGB32 form, a small
// front-and-back preview, its arm model, the cape shown with it and the texture URL it came from.
class SkinModel {
public:
    enum Model { CLASSIC, SLIM };
    // What a skin file gives: its normalised texture and the preview drawn from it for the arms.
    struct Images {
        QImage texture;
        QImage preview;
    };
    // loadImages, unless the caller keeps what it loaded before.
    using ImageLoader = std::function<Images(const QString& path, Model model)>;

    SkinModel() = default;
    explicit SkinModel(QString path, const ImageLoader& load = loadImages);
    // An entry of the library's index; a name that would leave the folder gives an invalid entry.
    SkinModel(const QDir& folder, const QJsonObject& entry, const ImageLoader& load = loadImages);
    virtual ~SkinModel() = default;

    // The file name without its last suffix.
    QString name() const;
    QString getPath() const { return m_path; }
    QImage getTexture() const { return m_texture; }
    QImage getPreview() const { return m_preview; }
    QString getCapeId() const { return m_capeId; }
    Model getModel() const { return m_model; }
    QString getModelString() const;
    QString getURL() const { return m_url; }

    void setCapeId(const QString& capeId) { m_capeId = capeId; }
    void setURL(const QString& url) { m_url = url; }
    // Redraws the preview for the arms.
    void setModel(Model model);

    // The index entry: "name", "capeId", "url" and "model".
    QJsonObject toJSON() const;
    // A 64 wide, 32 or 64 high texture.
    bool isValid() const;
    // Moves the file to newName + ".png" in the same folder; false when that name is taken or would
    // leave the folder.
    bool rename(const QString& newName);
    // Reads the file again.
    void refresh(const ImageLoader& load = loadImages);

    // The file of the skin named name in the folder; an error for a name with a separator or one
    // that would lead out of the folder.
    static std::expected<QString, QString> pathInFolder(const QDir& folder, const QString& name);
    // Loads a skin file in the one form: ARGB32, 64×64 (an old 64×32 skin widened), opaque base
    // layers. An image of another size comes back as loaded.
    static QImage getSkin(const QString& path);
    // The 36×36 front and back view of a normalised texture.
    static QImage generatePreviews(const QImage& texture, bool slim);
    // getSkin and generatePreviews.
    static Images loadImages(const QString& path, Model model);

private:
    void setImages(Images images);

    QString m_path;
    QImage m_texture;
    QImage m_preview;
    QString m_capeId;
    Model m_model = CLASSIC;
    QString m_url;
};
