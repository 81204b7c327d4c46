#pragma once
// Something that shows a histogram and is told when its bins changed.
class IHistogramDataSource;

class IHistogramDataClient {
public:
    virtual ~IHistogramDataClient() = default;
    // Leaves the source, when attached to one.
    virtual void Detach();
    virtual void HistogramChanged() = 0;
    // Attaches to the source when it takes this client.
    virtual void SetSource(IHistogramDataSource* i_source);

    IHistogramDataSource* GetSource() const { return m_source; }

protected:
    IHistogramDataSource* m_source = nullptr;
};
