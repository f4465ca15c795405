#pragma once

class TChart;

// Sample charts of the gallery, each a new top-level widget.
TChart *GalleryTrendChart();
TChart *GalleryEchoChart();
TChart *GalleryMarkersChart();
