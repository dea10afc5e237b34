package android.provider;

import android.content.ContentResolver;
import java.util.Map;
import java.util.WeakHashMap;

/** Desktop stand-in for Android's Settings: the global settings a host reads, kept per resolver. */
public final class Settings {
    private Settings() {}

    public static final class Global {
        /** Scale of animation durations; 0 when the user turned animations off. */
        public static final String ANIMATOR_DURATION_SCALE = "animator_duration_scale";

        private static final Map<ContentResolver, Map<String, Float>> values = new WeakHashMap<>();

        private Global() {}

        public static float getFloat(ContentResolver cr, String name, float def) {
            synchronized (values) {
                Map<String, Float> of = values.get(cr);
                Float value = of == null ? null : of.get(name);
                return value == null ? def : value;
            }
        }

        public static boolean putFloat(ContentResolver cr, String name, float value) {
            synchronized (values) {
                values.computeIfAbsent(cr, k -> new java.util.HashMap<>()).put(name, value);
            }
            return true;
        }
    }
}
